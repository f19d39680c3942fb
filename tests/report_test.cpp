// The report of /R on the simulated PC: what it writes to DOS's standard
// handles, against the pages as the menu shows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/exit.h"
#include "frame/page_table.h"
#include "platform/simulated/cp437.h"
#include "tests/driver/session.h"

namespace {

using sim::key::kEscape;

// The report's lines in UTF-8; a line that does not end in CR LF fails.
std::vector<std::string> Lines(const std::string& cp437) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < cp437.size()) {
    size_t end = cp437.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF at byte " << at;
    if (end == std::string::npos) end = cp437.size();
    std::string line = cp437.substr(at, end - at);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a lone CR or LF in: " << line;
    lines.push_back(sim::Cp437ToUtf8(reinterpret_cast<const uint8_t*>(line.data()), line.size()));
    at = end + 2;
  }
  return lines;
}

struct Report {
  int code;
  std::string out, err;
  vt::Snapshot before, after;
};

Report RunReport(const std::string& profile, const std::vector<std::string>& params = {"/R"},
                 bool keyTaken = false) {
  vt::Session s(profile);
  // Page O looks at the keyboard once; the script must not end the run there.
  s.Idle(1000);
  // As after the menu key that opens page O, the page that shows the
  // buffer: that key through the buffer.
  if (keyTaken) {
    s.pc().PushKey(0x184F);
    s.pc().PopKey();
  }
  Report r;
  r.before = vt::Capture(s.pc());
  r.code = s.Run(params);
  r.after = s.final();
  r.out = s.pc().standardOutput;
  r.err = s.pc().standardError;
  return r;
}

// The table pages of the menu that a machine opens, in menu order.
std::vector<const PageEntry*> ReportedPages(bool atClass) {
  std::vector<const PageEntry*> pages;
  for (uint8_t i = 0; const PageEntry* e = PageAt(i); ++i)
    if (!e->IsTool() && e->key != ' ' && (e->key != 'B' || atClass)) pages.push_back(e);
  return pages;
}

bool IsAt(const std::string& profile) { return sim::FindProfile(profile)->bios.modelByte == 0xFC; }

// UTF-8 text cut or padded to a number of characters, as a screen field.
std::string Field(const std::string& line, int column, int width) {
  std::string out;
  int pos = 1;
  for (size_t i = 0; i < line.size();) {
    size_t n = 1;
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (c >= 0xF0) n = 4;
    else if (c >= 0xE0) n = 3;
    else if (c >= 0xC0) n = 2;
    if (pos >= column && pos < column + width) out += line.substr(i, n);
    i += n;
    ++pos;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Results that follow the clock or the program's own size, by label: the
// report and the menu run read them at different moments.
bool FollowsTheClock(const std::string& label) {
  for (const char* l : {"CMOS-Datum:", "CMOS-Uhrzeit:", "Register-Status 3:", "System-Zeit:", "Timer-Ticks:",
                        "Rechner läuft seit:", "Hauptspeicher frei:"})
    if (label.rfind(l, 0) == 0) return true;
  return false;
}

std::string Stripped(const std::string& line) {
  size_t from = line.find_first_not_of(' ');
  return from == std::string::npos ? std::string() : line.substr(from);
}

// The title of a page's first line, after the page's letter ("Seite K").
std::string TitleOf(const std::string& line) { return Stripped(line.size() > 7 ? line.substr(7) : ""); }

// Where each title stands in the report, searched in order: each after a
// blank line; -1 for a title that is missing or out of order.
std::vector<long> TitleLines(const std::vector<std::string>& lines, const std::vector<std::string>& titles) {
  std::vector<long> at;
  size_t i = 0;
  for (const std::string& t : titles) {
    while (i < lines.size() && !(TitleOf(lines[i]) == t && i > 0 && lines[i - 1].empty())) ++i;
    at.push_back(i < lines.size() ? static_cast<long>(i) : -1);
    if (i < lines.size()) ++i;
  }
  return at;
}

class ReportOfProfile : public ::testing::TestWithParam<std::string> {};

// Each page of the report against the page the menu opens: the title and
// the heads where the frame puts them, and every field of every row where
// the table puts it. A field the report leaves empty is blank on the
// screen too, except where a page draws a live part over the table that
// the report leaves out (the bit panels of G and H); page O's buffer and key
// states are in it.
TEST_P(ReportOfProfile, EveryPageEqualsItsScreen) {
  const std::string profile = GetParam();
  // With /X the extended pages too, after all the others.
  for (bool extended : {false, true}) {
  SCOPED_TRACE(extended ? "with /X" : "without /X");
  std::vector<std::string> params = {"/R"};
  if (extended) params.push_back("/X");
  Report report = RunReport(profile, params, true);
  ASSERT_EQ(report.code, 0) << report.err;
  std::vector<std::string> lines = Lines(report.out);

  // Each page opened in a run of its own and caught after its first cycle,
  // so that it reads the machine as early as the report does: the modem's
  // delta bits and ring cycle follow the reads and the clock.
  std::vector<const PageEntry*> pages = ReportedPages(IsAt(profile));
  std::vector<vt::Snapshot> screens;
  for (const PageEntry* e : pages) {
    vt::Session s(profile);
    // Page O draws its buffer around its polls: caught after a whole step.
    int polls = e->key == 'O' ? 4 : 1;
    s.Keys(std::string(1, static_cast<char>(e->key))).Idle(polls).Snap();
    s.Run(extended ? std::vector<std::string>{"/X"} : std::vector<std::string>{});
    ASSERT_EQ(s.snaps().size(), 1u) << static_cast<char>(e->key);
    screens.push_back(s.snap(0));
  }
  std::vector<std::string> titles;
  for (size_t p = 0; p < pages.size(); ++p) titles.push_back(Stripped(Trim(screens[p].Text(4, 5, 74))));
  std::vector<long> at = TitleLines(lines, titles);
  for (size_t p = 0; p < pages.size(); ++p) {
    const vt::Snapshot& screen = screens[p];
    char key = static_cast<char>(pages[p]->key);
    ASSERT_GE(at[p], 0) << "the report has no page " << titles[p];
    // A page ends at the blank line before the next title.
    long end = p + 1 < pages.size() ? at[p + 1] - 1 : static_cast<long>(lines.size());
    std::vector<std::string> page(lines.begin() + at[p], lines.begin() + end);
    ASSERT_GE(page.size(), 2u) << "page " << key;
    SCOPED_TRACE(std::string("page ") + key + "\n" + screen.Dump());
    EXPECT_EQ(Field(page[0], 1, 8), std::string("Seite ") + key);
    EXPECT_EQ(Field(page[0], 9, 69), Trim(screen.Text(9, 5, 69)));
    EXPECT_EQ(Trim(screen.Text(4, 5, 5)), "");
    EXPECT_EQ(Field(page[1], 4, 74), Trim(screen.Text(4, 7, 74)));
    bool live = key == 'G' || key == 'H';
    // A list longer than a view: the report has all its entries, the screen
    // the first 14; the row behind the list ends the report's page and says
    // that the whole list is there.
    int entries = static_cast<int>(page.size()) - 3;
    bool longList = (key == 'S' || key == 'T' || key == 'U') && entries > 14;
    if (longList) {
      EXPECT_EQ(Field(page.back(), 5, 25), "Zeilen 1-" + std::to_string(entries) + " von " + std::to_string(entries));
      EXPECT_EQ(Field(page.back(), 35, 21), Trim(screen.Text(35, 23, 21)));
      EXPECT_EQ(Field(page.back(), 60, 18), Trim(screen.Text(60, 23, 18)));
      EXPECT_EQ(Trim(screen.Text(5, 23, 25)), "Zeilen 1-14 von " + std::to_string(entries));
    }
    for (int row = 1; row <= (longList ? 14 : 15); ++row) {
      std::string line = row + 1 < static_cast<int>(page.size()) ? page[row + 1] : "";
      int screenRow = row + 8;
      std::string label = Field(line, 5, 25);
      for (auto f : {std::pair<int, int>{5, 25}, {35, 21}, {60, 18}}) {
        std::string report = Field(line, f.first, f.second);
        std::string shown = Trim(screen.Text(f.first, screenRow, f.second));
        if (report.empty() && live) continue;
        if (f.first == 35 && FollowsTheClock(label)) continue;
        // Page O's buffer stands right of its labels, over the other columns.
        if (key == 'O' && row <= 5) {
          if (f.first == 5) {
            EXPECT_EQ(Field(line, 5, 73), Trim(screen.Text(5, screenRow, 73))) << "row " << row;
          }
          continue;
        }
        EXPECT_EQ(report, shown) << "row " << row << " column " << f.first;
      }
    }
    // Nothing of the page stands in the report beyond its 15 rows.
    for (size_t i = 17; i < page.size() && !longList; ++i) EXPECT_EQ(page[i], "") << "page " << key;
  }
  std::string keys;
  for (const PageEntry* e : pages) keys += static_cast<char>(e->key);
  std::string last = keys.substr(keys.size() - 5);
  EXPECT_EQ(last == "RSTUV", extended) << keys;
  EXPECT_EQ(keys.find_first_of("RSTUVWXYZ") == std::string::npos, !extended) << keys;
  }
}

// Every machine's report runs to its end without a fault: the header, every
// page it opens and none it does not, nothing on standard error, and the
// screen as it was.
TEST_P(ReportOfProfile, RunsWithoutFaultAndLeavesTheScreen) {
  const std::string profile = GetParam();
  Report r = RunReport(profile);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.after.chars, r.before.chars);
  EXPECT_EQ(r.after.attrs, r.before.attrs);
  EXPECT_EQ(r.after.cursorColumn, r.before.cursorColumn);
  EXPECT_EQ(r.after.cursorRow, r.before.cursorRow);
  std::vector<std::string> lines = Lines(r.out);
  ASSERT_GE(lines.size(), 5u);
  // A machine without a clock chip has the date DOS counts from its start.
  EXPECT_EQ(lines[0], IsAt(profile) ? "VELKOR V 2.02 - Bericht vom Montag, 5. Dezember 1994, 09:05:03 Uhr"
                                    : "VELKOR V 2.02 - Bericht vom Dienstag, 1. Januar 1980, 00:00:40 Uhr");
  // The simulated machine by its name and description.
  const sim::Profile& p = *sim::FindProfile(profile);
  EXPECT_EQ(lines[1], "Simulierter PC: " + profile);
  EXPECT_EQ(lines[2], std::string(16, ' ') + p.description);
  EXPECT_EQ(lines[3], "");
  for (size_t i = 1; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 80u * 3);
    EXPECT_TRUE(lines[i].empty() || lines[i].back() != ' ') << "trailing blank in: " << lines[i];
  }
  std::vector<std::string> titles = {"H A R D W A R E  -  K O N F I G U R A T I O N"};
  if (IsAt(profile)) titles.push_back("C M O S  -  S E T U P");
  for (const char* t : {"D I S K E T T E N  -  L A U F W E R K E", "V I D E O  /  G R A F I K K A R T E",
                        "S C H N I T T S T E L L E N  -  P O R T A D R E S S E N",
                        "S C H N I T T S T E L L E N  -  T I M E O U T", "S T A T U S  -  P A R A L L E L",
                        "S T A T U S  -  S E R I E L L", "S P E I C H E R  -  A U S W E R T U N G",
                        "B E T R I E B S S Y S T E M   A L L G .", "B E T R I E B S S Y S T E M   P R O G R A M M E",
                        "L Ä N D E R  -  E I N S T E L L U N G", "T A S T A T U R  -  S T A T U S",
                        "T A S T A T U R  -  P U F F E R", "M A U S"})
    titles.push_back(t);
  std::vector<long> at = TitleLines(lines, titles);
  for (size_t i = 0; i < titles.size(); ++i) EXPECT_GE(at[i], 0) << "missing or out of order: " << titles[i];
  if (!IsAt(profile)) {
    EXPECT_EQ(r.out.find("C M O S"), std::string::npos);
  }
  EXPECT_EQ(lines.back(), Trim(lines.back()));
  EXPECT_EQ(r.out.find("D U M P"), std::string::npos);
  EXPECT_EQ(r.out.find("I N T E R R U P T"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Profiles, ReportOfProfile,
                         ::testing::Values("vga-at", "xt", "mono", "ega-286", "vga-486", "dosbox", "freedos",
                                           "freedos-emm"),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

TEST(Report, EveryProfileIsCovered) {
  EXPECT_EQ(sim::AllProfiles().size(), 8u) << "a new profile belongs into ReportOfProfile";
}

// Code page 437 on DOS's handle: the umlaut of the first column head is
// the byte 84h, and the trace of /D never stands in the report nor on the
// screen, whatever the case and order of the two switches.
TEST(Report, CodePageAndTheTraceSwitch) {
  Report plain = RunReport("vga-at");
  ASSERT_EQ(plain.code, 0);
  EXPECT_NE(plain.out.find("Erkl\x84rung / Bedeutung:"), std::string::npos);
  EXPECT_EQ(plain.out.find("\xC3"), std::string::npos) << "UTF-8 in the DOS report";
  const std::vector<std::vector<std::string>> cases = {{"/R", "/D"}, {"/d", "-r"}, {"X", "-R", "/D"}, {"-r"}};
  for (const auto& params : cases) {
    Report r = RunReport("vga-at", params);
    std::string name = params[0] + " " + (params.size() > 1 ? params[1] : "");
    EXPECT_EQ(r.code, 0) << name;
    // The trace would wait 100 ms a step, so the clock rows would differ too.
    EXPECT_EQ(r.out, plain.out) << name;
    EXPECT_EQ(r.out.find("Teststatus"), std::string::npos) << name;
    EXPECT_EQ(r.after.chars, r.before.chars) << name;
  }
  // /RX is not the switch: VELKOR starts its menu.
  vt::Session s;
  s.Idle().Snap().Key(kEscape);
  EXPECT_EQ(s.Run({"/RX"}), 0);
  EXPECT_TRUE(s.snap(0).Contains("< A > - Hardware: Konfiguration"));
  EXPECT_EQ(s.pc().standardOutput, "");
}

// Page O's characters of the keyboard buffer, in the report as DOS gets it
// for a file, a printer (VELKOR /R > PRN) or TYPE: a control code that one
// of them acts on (a printer's SO, SI, DC1 to DC4, CAN and DEL among them)
// is a blank; the other low codes and every glyph stay as the screen shows
// them. The buffer holds old keys, Ctrl and Alt combinations among them.
TEST(Report, BufferCharactersThatAConsoleOrPrinterActsOnAreBlanks) {
  const std::vector<std::vector<uint8_t>> runs = {
      {0x00, 0x01, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13},
      {0x14, 0x15, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x7F, 0x41, 0x84, 0xE0, 0x03}};
  auto acted = [](uint8_t c) {
    return c == 0x00 || (c >= 0x07 && c <= 0x0F) || (c >= 0x11 && c <= 0x14) || c == 0x18 || c == 0x1A ||
           c == 0x1B || c == 0x7F;
  };
  for (const std::vector<uint8_t>& codes : runs) {
    vt::Session s;
    s.Idle(1000);  // page O looks at the keyboard once
    // Old entries of an empty buffer: head and tail together.
    for (size_t k = 0; k < codes.size(); ++k) {
      s.pc().Store8(0x41E + 2 * k, codes[k]);
      s.pc().Store8(0x41F + 2 * k, 0x20);
    }
    s.pc().Store8(0x41A, 0x1E), s.pc().Store8(0x41B, 0), s.pc().Store8(0x41C, 0x1E), s.pc().Store8(0x41D, 0);
    ASSERT_EQ(s.Run({"/R"}), 0);
    const std::string& out = s.pc().standardOutput;
    size_t from = out.find("\r\n    ASCII:");
    ASSERT_NE(from, std::string::npos);
    from += 2;
    std::string line = out.substr(from, out.find("\r\n", from) - from);
    for (size_t k = 0; k < codes.size(); ++k) {
      size_t at = 13 + 4 * k;  // the character's column 12 + 4k + 2, from 0
      uint8_t got = at < line.size() ? static_cast<uint8_t>(line[at]) : ' ';
      EXPECT_EQ(got, acted(codes[k]) ? ' ' : codes[k]) << "entry " << k << ", code " << int(codes[k]);
    }
    // The entry's number still says what it holds.
    EXPECT_NE(out.find("    LSB  :" + std::string(codes[0] < 10 ? "   " : "  ") + std::to_string(codes[0])),
              std::string::npos);
  }
}

// Writes that DOS refuses: a handle error, a full disk that takes nothing,
// one that takes part of a line. The report stops, what was written stays,
// the message goes to standard error and the exit code is 1.
TEST(Report, AFailedWriteEndsWithTheMessageAndCodeOne) {
  struct Case {
    const char* name;
    int failAt;  // the write that fails, counted from 1
    int answer;  // what DOS answers for it: -1 error, else bytes taken
  };
  const Case cases[] = {{"error on the first write", 1, -1}, {"disk full later", 20, 0}, {"part of a line", 5, 3}};
  Report full = RunReport("vga-at");
  for (const Case& c : cases) {
    vt::Session s;
    std::string out, err;
    int writes = 0;
    s.pc().handleWriter = [&](uint16_t handle, const uint8_t* data, uint16_t n) -> int {
      if (handle == 2) {
        err.append(reinterpret_cast<const char*>(data), n);
        return n;
      }
      if (++writes < c.failAt) {
        out.append(reinterpret_cast<const char*>(data), n);
        return n;
      }
      if (c.answer > 0) out.append(reinterpret_cast<const char*>(data), static_cast<size_t>(c.answer));
      return c.answer;
    };
    vt::Snapshot before = vt::Capture(s.pc());
    EXPECT_EQ(s.Run({"/R"}), 1) << c.name;
    EXPECT_EQ(err, "VELKOR: Der Bericht konnte nicht geschrieben werden.\r\n") << c.name;
    EXPECT_EQ(writes, c.failAt) << c.name << ": the report went on after the failure";
    // What DOS took is the report's beginning, unchanged.
    EXPECT_EQ(full.out.compare(0, out.size(), out), 0) << c.name;
    EXPECT_EQ(out.empty(), c.failAt == 1) << c.name;
    EXPECT_EQ(s.final().chars, before.chars) << c.name;
  }
}

// A break during the report ends it with 255 and draws nothing; a run-time
// failure names its number, place and page on standard error instead of
// the screen.
TEST(Report, BreakAndFailureLeaveTheScreen) {
  {
    vt::Session s;
    int writes = 0;
    s.pc().handleWriter = [&](uint16_t, const uint8_t*, uint16_t n) -> int {
      if (++writes == 10) s.pc().breakRequested = true;
      return n;
    };
    vt::Snapshot before = vt::Capture(s.pc());
    EXPECT_EQ(s.Run({"/R"}), 255);
    EXPECT_EQ(writes, 10);
    EXPECT_EQ(s.final().chars, before.chars);
  }
  {
    vt::Session s;
    int writes = 0;
    std::string err;
    s.pc().handleWriter = [&](uint16_t handle, const uint8_t* data, uint16_t n) -> int {
      if (handle == 2) {
        err.append(reinterpret_cast<const char*>(data), n);
        return n;
      }
      if (++writes == 25) RunTimeFailure(200, FarAddress{0x0012, 0x3456});
      return n;
    };
    vt::Snapshot before = vt::Capture(s.pc());
    EXPECT_EQ(s.Run({"/R"}), 200);
    EXPECT_EQ(err, "  Runtime-Error 200 bei 0012:3456, Interner PCode: B\r\n");
    EXPECT_EQ(s.final().chars, before.chars);
  }
}

}  // namespace
