// VELKOR.EXE /R in DOSBox: the report through DOS's standard output, against
// the report of the simulated profile of DOSBox's machine; the screen left
// as it was; a full disk.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/simulated/cp437.h"
#include "tests/dos/dos_output.h"
#include "tests/dos/dosbox_session.h"
#include "tests/driver/session.h"

namespace {

using vt::CrLfLines;
using vt::Utf8;

// The lines whose results follow the clock, the tick count or VELKOR's own
// size and so cannot be the same in two runs: named by their labels.
const char* const kClockLabels[] = {"CMOS-Datum:",  "CMOS-Uhrzeit:", "Register-Status 3:", "System-Zeit:",
                                    "Timer-Ticks:", "Rechner läuft seit:", "Hauptspeicher frei:",
                                    "Taktfrequenz:"};
bool FollowsTheClock(const std::string& utf8) {
  for (const char* l : kClockLabels)
    if (utf8.rfind(std::string("    ") + l, 0) == 0) return true;
  return false;
}

// The header's date, without its time.
std::string HeaderDate(const std::string& utf8) { return utf8.substr(0, utf8.rfind(", ")); }

std::string Differences(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::string out;
  if (a.size() != b.size()) out += "  " + std::to_string(a.size()) + " lines against " + std::to_string(b.size()) + "\n";
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    std::string x = Utf8(a[i]), y = Utf8(b[i]);
    if (i == 0 ? HeaderDate(x) == HeaderDate(y) : (x == y || (FollowsTheClock(x) && FollowsTheClock(y))))
      continue;
    out += "  line " + std::to_string(i + 1) + " |" + x + "|\n  against   |" + y + "|\n";
  }
  return out;
}

// The report without the pages of the memory chain, the drives and the
// device chain, which the DOS helper's own blocks and DOSBox's own places
// make different on the two machines (tests/dos/list_pages_test.cpp
// compares them with the chains in DOSBox itself).
std::vector<std::string> WithoutListPages(std::vector<std::string> lines) {
  for (const char* title : {"S P E I C H E R  -  B L \x99 C K E", "L A U F W E R K E", "G E R \x8E T E T R E I B E R"}) {
    for (size_t i = 1; i < lines.size(); ++i) {
      // A page's first line: its letter ("Seite S"), then the title.
      std::string rest = lines[i].rfind("Seite ", 0) == 0 ? lines[i].substr(7) : std::string();
      size_t text = rest.find_first_not_of(' ');
      if (text == std::string::npos || rest.substr(text) != title || !lines[i - 1].empty()) continue;
      // To the blank line before the next page's letter (a page's table
      // may hold blank rows).
      size_t end = i + 1;
      while (end < lines.size() && !(lines[end].empty() && end + 1 < lines.size() &&
                                     lines[end + 1].rfind("Seite ", 0) == 0))
        ++end;
      lines.erase(lines.begin() + static_cast<long>(i) - 1, lines.begin() + static_cast<long>(end));
      break;
    }
  }
  return lines;
}

// The simulated PC's report without the two lines that name the simulated
// machine below the header, which VELKOR.EXE on DOS does not write.
std::string SimulatedReport(const std::vector<std::string>& params = {"/R"}) {
  vt::Session s("dosbox", vt::kDefaultStart);
  s.Idle(1000);  // page O looks at the keyboard once
  EXPECT_EQ(s.Run(params), 0);
  std::string out = s.pc().standardOutput;
  size_t from = out.find("\r\n") + 2, to = out.find("\r\n", out.find("\r\n", from) + 2) + 2;
  EXPECT_EQ(out.substr(from, 24), "Simulierter PC: dosbox\r\n");
  return out.erase(from, to - from);
}

// VELKOR.EXE /R > REPORT.TXT, run by the helper so the screens before and
// after are saved; the report and the exit code.
struct DosReport {
  int code;
  std::string report;
  vt::Snapshot start, final;
};
DosReport RunInDosbox(const std::string& params) {
  vt::DosboxSession s;
  s.AsStartedPlain().StartAt(1994, 12, 5, 9, 5, 3);
  s.Idle(1000);  // page O looks at the keyboard once
  DosReport r;
  r.code = s.Run(params + " > REPORT.TXT");
  r.report = s.File("REPORT.TXT");
  r.start = s.start();
  r.final = s.final();
  return r;
}

void ExpectScreenUntouched(const DosReport& r, const std::string& name) {
  EXPECT_EQ(r.final.chars, r.start.chars) << name << "\n" << r.final.Dump();
  EXPECT_EQ(r.final.attrs, r.start.attrs) << name;
  EXPECT_EQ(r.final.cursorColumn, r.start.cursorColumn) << name;
  EXPECT_EQ(r.final.cursorRow, r.start.cursorRow) << name;
  EXPECT_EQ(r.final.cursorStart, r.start.cursorStart) << name;
}

TEST(DosReport, EqualsTheReportOfTheDosboxProfileLineByLine) {
  DosReport dos = RunInDosbox("/R");
  ASSERT_EQ(dos.code, 0);
  ASSERT_FALSE(dos.report.empty());
  std::vector<std::string> lines = CrLfLines(dos.report);
  std::string simulated = SimulatedReport();
  std::string d = Differences(lines, CrLfLines(simulated));
  EXPECT_TRUE(d.empty()) << "DOSBox against the simulated dosbox profile:\n" << d;
  // Code page 437 on DOS: the ä of the heads is the byte 84h.
  EXPECT_NE(dos.report.find("Erkl\x84rung / Bedeutung:"), std::string::npos);
  EXPECT_EQ(Utf8(lines.at(0)).rfind("VELKOR V 2.02 - Bericht vom Montag, 5. Dezember 1994, ", 0), 0u) << Utf8(lines[0]);
  // No machine named below the header on a real PC; each page by its letter.
  EXPECT_EQ(lines.at(1), "");
  EXPECT_EQ(dos.report.find("Simulierter PC"), std::string::npos);
  EXPECT_NE(dos.report.find("\r\nSeite K             B E T R I E B S S Y S T E M   A L L G .\r\n"), std::string::npos);
  ExpectScreenUntouched(dos, "/R");
}

// With /X the extended pages follow, as the profile of DOSBox has them:
// page R of its default processor, page V of its S3 BIOS.
TEST(DosReport, WithTheExtendedPagesEqualsTheDosboxProfile) {
  DosReport dos = RunInDosbox("/R /X");
  ASSERT_EQ(dos.code, 0);
  std::vector<std::string> lines = CrLfLines(dos.report);
  std::string d = Differences(WithoutListPages(lines), WithoutListPages(CrLfLines(SimulatedReport({"/R", "/X"}))));
  EXPECT_TRUE(d.empty()) << "DOSBox against the simulated dosbox profile:\n" << d;
  EXPECT_NE(dos.report.find("P R O Z E S S O R"), std::string::npos);
  EXPECT_NE(dos.report.find("V E S A - B I O S"), std::string::npos);
  EXPECT_LT(WithoutListPages(lines).size() + 40, lines.size());  // S, T and U were there
  ExpectScreenUntouched(dos, "/R /X");
}

// /D beside /R, in either order and case: no trace on the screen, no trace
// and no other lines in the report.
TEST(DosReport, TheTraceSwitchBesideTheReportWritesNoTrace) {
  std::vector<std::string> plain = CrLfLines(SimulatedReport());
  for (const char* params : {"/R /D", "/d -r"}) {
    DosReport r = RunInDosbox(params);
    EXPECT_EQ(r.code, 0) << params;
    EXPECT_EQ(r.report.find("Teststatus"), std::string::npos) << params;
    std::string d = Differences(CrLfLines(r.report), plain);
    EXPECT_TRUE(d.empty()) << params << ":\n" << d;
    ExpectScreenUntouched(r, params);
  }
}

// Old keys in BIOS's buffer, put there by a small program before VELKOR
// runs: in the report a printer's or console's control code is a blank, a
// glyph stays (as on the simulated PC: report_test.cpp).
TEST(DosReport, BufferControlCodesAreBlanks) {
  const uint8_t codes[16] = {0x13, 0x0F, 0x7F, 0x1E, 0x03, 0x18, 0x0E, 0x11,
                             0x12, 0x14, 0x1A, 0x1B, 0x41, 0x84, 0x10, 0x1F};
  const bool blank[16] = {true, true, true, false, false, true, true, true,
                          true, true, true, true, false, false, false, false};
  // push 40h, pop es; copy 16 words from the table to 001Eh; head and tail
  // at 001Eh (nothing waiting); int 20h. The table follows at 011Fh.
  std::string com("\x6A\x40\x07\xBE\x1F\x01\xBF\x1E\x00\xB9\x10\x00\xFC\xF3\xA5"
                  "\x26\xC7\x06\x1A\x00\x1E\x00\x26\xC7\x06\x1C\x00\x1E\x00\xCD\x20", 31);
  for (uint8_t c : codes) com += std::string{static_cast<char>(c), '\x20'};
  vt::DosboxSession s;
  s.AddFile("FILLBUF.COM", com).Before("FILLBUF");
  s.Idle(1000);  // page O looks at the keyboard once
  ASSERT_EQ(s.Run("/R > REPORT.TXT"), 0);
  std::string out = s.File("REPORT.TXT");
  size_t from = out.find("\r\n    ASCII:");
  ASSERT_NE(from, std::string::npos) << out;
  from += 2;
  std::string line = out.substr(from, out.find("\r\n", from) - from);
  for (size_t k = 0; k < 16; ++k) {
    size_t at = 13 + 4 * k;
    uint8_t got = at < line.size() ? static_cast<uint8_t>(line[at]) : ' ';
    EXPECT_EQ(got, blank[k] ? ' ' : codes[k]) << "entry " << k << ", code " << int(codes[k]);
  }
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

// A diskette made full with mtools: the report redirected to it stops where
// DOS runs out of room, says so on standard error (the console) and ends
// with 1; what was written stays on the diskette.
TEST(DosReport, AFullDiskEndsWithTheMessageAndCodeOne) {
  char dir[] = "/tmp/velkor-full-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string image = std::string(dir) + "/FULL.IMA", filler = std::string(dir) + "/FILL.BIN";
  ASSERT_EQ(Shell("mformat -C -f 1440 -i " + image + " :: && head -c 1449472 /dev/zero > " + filler +
                  " && mcopy -i " + image + " " + filler + " ::FILL.BIN"), 0)
      << "mtools (scripts/setup.sh installs it)";
  vt::DosboxSession s;
  s.AddFile("FULL.IMA", vt::ReadHostFile(image)).Before("imgmount a C:\\FULL.IMA -t floppy");
  int code = s.Run("/R > A:\\REPORT.TXT");
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(s.final().Contains("VELKOR: Der Bericht konnte nicht geschrieben werden.")) << s.final().Dump();
  std::ofstream(image, std::ios::binary | std::ios::trunc) << s.File("FULL.IMA");
  std::string kept = std::string(dir) + "/REPORT.TXT";
  ASSERT_EQ(Shell("mcopy -n -i " + image + " ::REPORT.TXT " + kept), 0);
  std::string part = vt::ReadHostFile(kept);
  EXPECT_GT(part.size(), 0u);
  EXPECT_EQ(part.rfind("VELKOR V 2.02 - Bericht vom ", 0), 0u);
  EXPECT_LT(part.size(), SimulatedReport().size());
  Shell(std::string("rm -rf ") + dir);
}

}  // namespace
