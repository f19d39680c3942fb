// Captures as the ground truth: VELKOR.EXE /S > CAP.VKS in DOSBox, then the
// capture replayed on the host (velkor --machine CAP.VKS) against
// VELKOR.EXE's own screens and report in the same DOSBox configuration:
// the menu and every table page, with and without /X, cell by cell,
// characters and attributes, except the cells named live below. On two
// DOSBox machines that differ in what the pages show.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "frame/page_table.h"
#include "frame/state.h"
#include "platform/simulated/capture.h"
#include "platform/simulated/cp437.h"
#include "platform/simulated/keys.h"
#include "platform/simulated/profile.h"
#include "tests/dos/dos_output.h"
#include "tests/dos/dosbox_session.h"
#include "tests/driver/session.h"

namespace {

using sim::key::kEscape;

// DOSBox as a user starts it (svga_s3: VESA, 16 MB, EMS, XMS, UMBs, two
// serial ports), and a machine as far from it as DOSBox 0.74 goes while
// VELKOR still runs on it: a Hercules card (mode 7 at B000h, no VGA BIOS and
// so no VESA), 4 MB, no EMS and so no page frame, no serial ports.
struct Machine {
  const char* name;  // DOSBox's machine=
  bool plain;        // DosboxSession::AsStartedPlain
  bool ems;
};
const Machine kMachines[] = {{"svga_s3", true, true}, {"hercules", false, false}};

const int kCycles = 20000;

vt::DosboxSession Dosbox(const Machine& m) {
  vt::DosboxSession s(m.name);
  if (m.plain) s.AsStartedPlain();
  if (!m.ems) s.Setting("dos", "ems", "false");
  // A fixed speed, so that every run measures the same processor clock.
  s.StartAt(1994, 12, 5, 9, 5, 3).Cycles(kCycles);
  return s;
}

struct Replaying {
  sim::Replayer rep;
  Replaying(const sim::Capture& c, sim::Pc& pc) : rep(c, pc) { sim::replayer = &rep; }
  ~Replaying() { sim::replayer = nullptr; }
};

// A replay as velkor --machine FILE builds it: the simulated PC the
// capture names (none for a real PC: the default) for the live parts, its
// clock running on from the time of capture.
struct Replay {
  vt::Session session;
  Replaying replaying;
  explicit Replay(const sim::Capture& c)
      : session(sim::FindProfile(c.profile) ? *sim::FindProfile(c.profile) : sim::DefaultProfile(),
                sim::CaptureTime(c)),
        replaying(c, session.pc()) {}
};

// VELKOR.EXE /S > CAP.VKS, run by the DOS helper as the screens' runs are,
// so the capture sees the same memory and vectors as they do.
struct DosCapture {
  int code = -1;
  std::string bytes;
  sim::Capture capture;
  std::string error;  // the reader's, when it refused the file
};
DosCapture CaptureInDosbox(const Machine& m) {
  vt::DosboxSession s = Dosbox(m);
  s.Idle(1000);  // the pass looks at the keyboard once, as the report does
  DosCapture c;
  c.code = s.Run("/S > CAP.VKS");
  c.bytes = s.File("CAP.VKS");
  if (!sim::DecodeCapture(c.bytes, c.capture, c.error) && c.error.empty()) c.error = "(refused)";
  return c;
}

// The table pages of the menu, with /X the extended ones too.
std::string TablePages(bool extended) {
  bool was = ExtendedMode;
  ExtendedMode = extended;
  std::string pages;
  for (uint8_t i = 0; const PageEntry* e = PageAt(i); ++i)
    if (e->key >= 'A' && e->key <= 'Z' && !e->IsTool()) pages += static_cast<char>(e->key);
  ExtendedMode = was;
  return pages;
}

// The same script on both machines: the menu, then each page, a few
// cycles in, its screen.
template <class Script>
void VisitPages(Script& s, const std::string& pages) {
  s.Idle(3).Snap();
  // On a replay the machine underneath answers page O's DOS console check
  // through its own keyboard BIOS: one more poll in its first cycle.
  for (char page : pages)
    s.Keys(std::string(1, static_cast<char>(page + 32))).Idle(page == 'O' ? 6 : 3).Snap().Key(kEscape).Idle(2);
  s.Key(kEscape);
}

// The results that follow the clock or the moment of the read, so that no
// two runs can show the same: named by their row's label, with the reason.
struct LiveRow {
  const char* label;
  const char* why;
};
const LiveRow kLive[] = {
    {"CMOS-Datum:", "DOSBox's CMOS clock is the host's, not the DOS time the helper sets"},
    {"CMOS-Uhrzeit:", "the same"},
    {"Register-Status 3:", "the clock chip's event flags, raised by the moment of the read"},
    {"System-Zeit:", "the DOS clock, read at another moment in each run"},
    {"Timer-Ticks:", "the tick count at the moment of the read"},
    {"Rechner läuft seit:", "DOSBox gives the standard input no time stamp: what it returns is left over in its "
                            "memory, another in each run"},
};
const int kLabelColumn = 5, kLabelWidth = 25, kResultColumn = 35, kResultWidth = 21;

const LiveRow* LiveLabel(const std::string& label) {
  for (const LiveRow& l : kLive)
    if (label.rfind(l.label, 0) == 0) return &l;
  return nullptr;
}

// Live cells outside the table: (screen, ' ' the menu; row; first column;
// width), from 1.
struct LiveCells {
  char screen;
  int row, column, width;
  const char* why;
};
const LiveCells kLiveCells[] = {
    {' ', 4, 59, 8, "the menu's clock"},
};

// A cell that shows a live result: the result column of a row whose label
// is live on both screens, or one of the cells above.
bool IsLive(char screen, const vt::Snapshot& a, const vt::Snapshot& b, int column, int row) {
  for (const LiveCells& l : kLiveCells)
    if (l.screen == screen && l.row == row && column >= l.column && column < l.column + l.width) return true;
  return column >= kResultColumn && column < kResultColumn + kResultWidth &&
         LiveLabel(a.Text(kLabelColumn, row, kLabelWidth)) && LiveLabel(b.Text(kLabelColumn, row, kLabelWidth));
}

using vt::Attributes;

// The rows in which the two screens differ outside the live cells, both
// versions of each.
std::string Differences(char screen, const vt::Snapshot& dosbox, const vt::Snapshot& replay) {
  std::string out;
  for (int row = 1; row <= 25; ++row) {
    bool chars = false, attrs = false;
    for (int c = 1; c <= 80; ++c) {
      if (IsLive(screen, dosbox, replay, c, row)) continue;
      chars = chars || dosbox.Char(c, row) != replay.Char(c, row);
      attrs = attrs || dosbox.Attr(c, row) != replay.Attr(c, row);
    }
    std::string r = std::to_string(row);
    if (chars) out += "  row " + r + " DOSBox |" + dosbox.Row(row) + "|\n  row " + r + " replay |" + replay.Row(row) + "|\n";
    if (attrs)
      out += "  row " + r + " attributes DOSBox " + Attributes(dosbox, row) + "\n  row " + r + " attributes replay " +
             Attributes(replay, row) + "\n";
  }
  return out;
}

class OnDosbox : public ::testing::TestWithParam<Machine> {};

TEST_P(OnDosbox, TheCaptureIsWrittenAndRead) {
  DosCapture c = CaptureInDosbox(GetParam());
  EXPECT_EQ(c.code, 0);
  ASSERT_EQ(c.error, "") << c.bytes.substr(0, 200);
  EXPECT_EQ(c.capture.profile, "") << "a real PC names no simulated one";
  EXPECT_EQ(c.capture.time.substr(0, 10), "1994-12-05");
  EXPECT_LT(c.bytes.size(), 1440u * 1024u) << "a capture fits a 1.44 MB diskette";
}

void ComparePages(const Machine& m, bool extended) {
  DosCapture c = CaptureInDosbox(m);
  ASSERT_EQ(c.code, 0);
  ASSERT_EQ(c.error, "");
  std::string pages = TablePages(extended);
  std::string params = extended ? "/X" : "";
  vt::DosboxSession dosbox = Dosbox(m);
  VisitPages(dosbox, pages);
  ASSERT_EQ(dosbox.Run(params), 0);
  Replay replay(c.capture);
  VisitPages(replay.session, pages);
  ASSERT_EQ(replay.session.Run(extended ? std::vector<std::string>{"/X"} : std::vector<std::string>{}), 0);
  ASSERT_EQ(dosbox.snaps().size(), pages.size() + 1);
  ASSERT_EQ(replay.session.snaps().size(), pages.size() + 1);
  std::string names = " " + pages;  // the menu first
  for (size_t i = 0; i < names.size(); ++i) {
    std::string d = Differences(names[i], dosbox.snap(i), replay.session.snap(i));
    if (!d.empty()) ADD_FAILURE() << (i ? std::string("page ") + names[i] : std::string("the menu")) << " differs:\n" << d;
  }
}

TEST_P(OnDosbox, EveryPageOfTheReplayIsDosboxsOwn) { ComparePages(GetParam(), false); }
TEST_P(OnDosbox, EveryPageWithTheExtendedOnesOfTheReplayIsDosboxsOwn) { ComparePages(GetParam(), true); }

using vt::CrLfLines;
using vt::Utf8;

// A report line with a live result: its label after the indent.
bool IsLiveLine(const std::string& utf8) {
  size_t text = utf8.find_first_not_of(' ');
  return text == 4 && LiveLabel(utf8.substr(text));
}

// The header's date, without its time.
std::string HeaderDate(const std::string& utf8) { return utf8.substr(0, utf8.rfind(", ")); }

std::string ReportDifferences(const std::vector<std::string>& dosbox, const std::vector<std::string>& replay) {
  std::string out;
  if (dosbox.size() != replay.size())
    out += "  " + std::to_string(dosbox.size()) + " lines against " + std::to_string(replay.size()) + "\n";
  for (size_t i = 0; i < dosbox.size() && i < replay.size(); ++i) {
    const std::string &x = dosbox[i], &y = replay[i];
    if (i == 0 ? HeaderDate(x) == HeaderDate(y) : (x == y || (IsLiveLine(x) && IsLiveLine(y)))) continue;
    out += "  line " + std::to_string(i + 1) + " DOSBox |" + x + "|\n  line " + std::to_string(i + 1) + " replay |" + y +
           "|\n";
  }
  return out;
}

// velkor --report --machine FILE as a user runs it: its exit code, its
// lines (UTF-8) and what it wrote to standard error.
struct CliReport {
  int code = -1;
  std::vector<std::string> lines;
  std::string error;
};
CliReport ReportOfReplay(const std::string& capture, bool extended) {
  char dir[] = "/tmp/velkor-truth-XXXXXX";
  CliReport r;
  if (!mkdtemp(dir)) return r;
  std::string d = dir;
  std::ofstream(d + "/CAP.VKS", std::ios::binary) << capture;
  std::string command = std::string(BUILD_DIR) + "/velkor --report --machine " + d + "/CAP.VKS" +
                        (extended ? " /X" : "") + " < /dev/null > " + d + "/out 2> " + d + "/err";
  int status = std::system(command.c_str());
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream out(d + "/out"), err(d + "/err");
  for (std::string line; std::getline(out, line);) r.lines.push_back(line);
  r.error.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
  std::system(("rm -rf " + d).c_str());
  return r;
}

void CompareReports(const Machine& m, bool extended) {
  DosCapture c = CaptureInDosbox(m);
  ASSERT_EQ(c.code, 0);
  ASSERT_EQ(c.error, "");
  vt::DosboxSession dosbox = Dosbox(m);
  dosbox.Idle(1000);  // page O looks at the keyboard once
  ASSERT_EQ(dosbox.Run(extended ? "/R /X > REPORT.TXT" : "/R > REPORT.TXT"), 0);
  std::vector<std::string> dos;
  for (const std::string& l : CrLfLines(dosbox.File("REPORT.TXT"))) dos.push_back(Utf8(l));
  CliReport replay = ReportOfReplay(c.bytes, extended);
  ASSERT_EQ(replay.code, 0) << replay.error;
  EXPECT_EQ(replay.error, "");
  // Below the header a replay names the captured machine by its head's two
  // lines, where VELKOR.EXE on DOS names none.
  ASSERT_GT(replay.lines.size(), 3u);
  EXPECT_EQ(replay.lines[1], Utf8(c.capture.machine));
  EXPECT_EQ(replay.lines[2], Utf8(c.capture.detail));
  replay.lines.erase(replay.lines.begin() + 1, replay.lines.begin() + 3);
  std::string d = ReportDifferences(dos, replay.lines);
  EXPECT_TRUE(d.empty()) << "VELKOR.EXE /R in DOSBox against velkor --report --machine CAP.VKS:\n" << d;
}

TEST_P(OnDosbox, TheReplaysReportIsDosboxsOwn) { CompareReports(GetParam(), false); }
TEST_P(OnDosbox, TheReplaysReportWithTheExtendedPagesIsDosboxsOwn) { CompareReports(GetParam(), true); }

// Page J on both: the captured memory where it does not move while the
// program runs. The vector table, except the vectors VELKOR hooks for
// itself (00h, 1Bh, 23h, 24h: the replayed program is the host's, its
// handlers lie elsewhere); the BIOS data area except the keyboard buffer
// and its pointers, the cursor and the tick count; the video BIOS's start
// and the system BIOS's end.
struct Dump {
  const char* segment;
  const char* offset;
  uint32_t base;
};
const Dump kDumps[] = {{"0000", "0000", 0x00000}, {"0000", "0100", 0x00100}, {"0000", "0200", 0x00200},
                       {"0000", "0300", 0x00300}, {"0000", "0400", 0x00400}, {"c000", "0000", 0xC0000},
                       {"f000", "ff00", 0xFFF00}};
const std::vector<vt::ByteSpan> kMovingBytes = {
    {0x000, 0x003, "vector 00h: VELKOR's own"},          {0x06C, 0x06F, "vector 1Bh: VELKOR's own"},
    {0x08C, 0x093, "vectors 23h and 24h: VELKOR's own"}, {0x41A, 0x43D, "the keyboard buffer and its pointers"},
    {0x450, 0x451, "the cursor"},                        {0x460, 0x461, "the cursor's shape"},
    {0x46C, 0x470, "the tick count and its midnight flag"},
};

template <class Script>
void DumpMemory(Script& s) {
  s.Keys("j").Idle();
  for (const Dump& d : kDumps)
    s.Keys(std::string("s") + d.segment + "\r").Idle().Keys(std::string("o") + d.offset + "\r").Idle(2).Snap();
  s.Key(kEscape).Idle().Key(kEscape);
}

TEST_P(OnDosbox, PageJOfTheReplayShowsDosboxsMemory) {
  DosCapture c = CaptureInDosbox(GetParam());
  ASSERT_EQ(c.code, 0);
  ASSERT_EQ(c.error, "");
  vt::DosboxSession dosbox = Dosbox(GetParam());
  DumpMemory(dosbox);
  ASSERT_EQ(dosbox.Run(), 0);
  Replay replay(c.capture);
  DumpMemory(replay.session);
  ASSERT_EQ(replay.session.Run(), 0);
  const size_t n = sizeof kDumps / sizeof kDumps[0];
  ASSERT_EQ(dosbox.snaps().size(), n);
  ASSERT_EQ(replay.session.snaps().size(), n);
  for (size_t i = 0; i < n; ++i) {
    if (kDumps[i].base == 0xC0000 && dosbox.snap(i).Text(11, 8, 5) != "55 AA") {
      // No video ROM there (the Hercules card has none): what DOSBox keeps
      // in the adapter area is not held, and a replay reads an empty bus.
      for (int row = 8; row <= 23; ++row)
        EXPECT_EQ(replay.session.snap(i).Text(11, row, 48), "FF FF FF FF FF FF FF FF  FF FF FF FF FF FF FF FF")
            << replay.session.snap(i).Dump();
      continue;
    }
    std::string d = Differences('J', vt::WithoutDumpBytes(dosbox.snap(i), kDumps[i].base, kMovingBytes),
                                vt::WithoutDumpBytes(replay.session.snap(i), kDumps[i].base, kMovingBytes));
    if (!d.empty()) ADD_FAILURE() << "the dump at " << kDumps[i].segment << ":" << kDumps[i].offset << " differs:\n" << d;
  }
}

// Page P on both: calls the pass makes, typed in hexadecimal with only AH
// or AX set as a user types them; the replay answers each with its
// captured answer, the whole screen as DOSBox shows it.
struct Call {
  const char* number;
  const char* ah;  // 0: AX stays 0
  bool ems;        // made only where an EMS driver answers
};
const Call kCalls[] = {
    {"11", nullptr, false},  // equipment word
    {"12", nullptr, false},  // base memory
    {"21", "30", false},     // DOS version and maker
    {"21", "19", false},     // current drive
    {"2F", "43", false},     // XMS installed
    {"67", "42", true},      // EMS pages
    {"67", "46", true},      // EMS version
    {"15", "88", false},     // extended memory
    {"10", "1A", false},     // display combination
    {"10", "F", false},      // video mode
};

std::vector<Call> CallsOn(const Machine& m) {
  std::vector<Call> calls;
  for (const Call& c : kCalls)
    if (m.ems || !c.ems) calls.push_back(c);
  return calls;
}

template <class Script>
void CallOnPageP(Script& s, const std::vector<Call>& calls) {
  s.Keys("p").Idle().Keys("h").Idle();
  for (const Call& c : calls) {
    s.Keys("r");
    if (c.ah) s.Key(sim::key::kHome).Key(sim::key::kDown).Idle().Key(sim::key::kEnter).Keys(c.ah).Key(sim::key::kEnter).Idle();
    s.Keys(std::string("i") + c.number + "\r").Idle().Key(sim::key::kF10).Idle().Snap();
  }
  s.Key(kEscape).Idle().Key(kEscape);
}

TEST_P(OnDosbox, PagePOfTheReplayAnswersTheCapturedCallsAsDosbox) {
  DosCapture c = CaptureInDosbox(GetParam());
  ASSERT_EQ(c.code, 0);
  ASSERT_EQ(c.error, "");
  std::vector<Call> calls = CallsOn(GetParam());
  vt::DosboxSession dosbox = Dosbox(GetParam());
  CallOnPageP(dosbox, calls);
  ASSERT_EQ(dosbox.Run(), 0);
  Replay replay(c.capture);
  CallOnPageP(replay.session, calls);
  ASSERT_EQ(replay.session.Run(), 0);
  ASSERT_EQ(dosbox.snaps().size(), calls.size());
  ASSERT_EQ(replay.session.snaps().size(), calls.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    std::string d = Differences('P', dosbox.snap(i), replay.session.snap(i));
    if (!d.empty())
      ADD_FAILURE() << "interrupt " << calls[i].number << "h, AH " << (calls[i].ah ? calls[i].ah : "0") << "h differs:\n" << d;
  }
}

INSTANTIATE_TEST_SUITE_P(CaptureTruth, OnDosbox, ::testing::ValuesIn(kMachines),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
