// The simulated profile of DOSBox's machine against DOSBox itself: every
// table page of the page table, in one run on each machine, compared cell
// by cell, characters and attributes, except the results that follow the
// clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/page_table.h"
#include "platform/simulated/cp437.h"
#include "platform/simulated/keys.h"
#include "tests/dos/dos_output.h"
#include "tests/dos/dosbox_session.h"
#include "tests/driver/session.h"

namespace {

using sim::key::kDown;
using sim::key::kEnter;
using sim::key::kEscape;
using sim::key::kF10;
using sim::key::kHome;

// A byte of the first 64 KB, set between two keys as the DOS helper does.
void SetByte(vt::DosboxSession& s, uint16_t offset, uint8_t value) { s.SetByte(offset, value); }
void SetByte(vt::Session& s, uint16_t offset, uint8_t value) {
  s.Do([offset, value](sim::Pc& pc) { pc.Write8(offset, value); });
}

// The table pages that exist: pages that land later take part at once.
std::vector<char> TablePages() {
  std::vector<char> pages;
  for (char c = 'A'; c <= 'Q'; ++c) {
    const PageEntry* e = FindPage(static_cast<uint8_t>(c));
    if (e && !e->IsTool()) pages.push_back(c);
  }
  return pages;
}

// Rows whose result cannot be the same, by their label: DOSBox's CMOS
// clock is the host's, not the DOS time the helper sets; the chip's event
// flags and the tick count depend on the moment of the read; DOSBox gives
// the standard input no time stamp (what it returns is left over in its
// memory); and the free memory is what VELKOR.EXE and the test helper
// leave, which changes with every build.
const char* const kClockLabels[] = {"CMOS-Datum:",         "CMOS-Uhrzeit:", "Register-Status 3:",
                                    "System-Zeit:",        "Timer-Ticks:",  "Rechner läuft seit:",
                                    "Hauptspeicher frei:"};
const int kLabelColumn = 5, kLabelWidth = 25, kResultColumn = 35, kResultWidth = 21;

bool ShowsClock(const vt::Snapshot& s, int row) {
  std::string label = s.Text(kLabelColumn, row, kLabelWidth);
  for (const char* l : kClockLabels)
    if (label.rfind(l, 0) == 0) return true;
  return false;
}

bool LeftOut(const vt::Snapshot& s, int column, int row) {
  return column >= kResultColumn && column < kResultColumn + kResultWidth && ShowsClock(s, row);
}

using vt::Attributes;

// The rows in which the two screens differ, both versions of each.
std::string Differences(const vt::Snapshot& dosbox, const vt::Snapshot& simulated) {
  std::string out;
  for (int row = 1; row <= 25; ++row) {
    bool chars = false, attrs = false;
    for (int c = 1; c <= 80; ++c) {
      if (LeftOut(dosbox, c, row) || LeftOut(simulated, c, row)) continue;
      chars = chars || dosbox.Char(c, row) != simulated.Char(c, row);
      attrs = attrs || dosbox.Attr(c, row) != simulated.Attr(c, row);
    }
    if (chars) out += "  row " + std::to_string(row) + " DOSBox    |" + dosbox.Row(row) + "|\n" +
                      "  row " + std::to_string(row) + " simulated |" + simulated.Row(row) + "|\n";
    if (attrs) out += "  row " + std::to_string(row) + " attributes DOSBox    " + Attributes(dosbox, row) + "\n" +
                      "  row " + std::to_string(row) + " attributes simulated " + Attributes(simulated, row) + "\n";
  }
  return out;
}

// The same script on both machines: each page, a few cycles, its screen.
template <class Script>
void VisitPages(Script& s, const std::vector<char>& pages) {
  for (char page : pages) s.Keys(std::string(1, static_cast<char>(page + 32))).Idle(3).Snap().Key(kEscape).Idle(2);
  s.Key(kEscape);
}

TEST(MachinesCompared, EveryTablePageShowsTheSameOnTheDosboxProfileAsInDosbox) {
  std::vector<char> pages = TablePages();
  ASSERT_FALSE(pages.empty());
  vt::DosboxSession dosbox;
  dosbox.AsStartedPlain().StartAt(1994, 12, 5, 9, 5, 3);
  VisitPages(dosbox, pages);
  ASSERT_EQ(dosbox.Run(), 0);
  vt::Session simulated("dosbox", vt::kDefaultStart);
  VisitPages(simulated, pages);
  ASSERT_EQ(simulated.Run(), 0);
  ASSERT_EQ(dosbox.snaps().size(), pages.size());
  ASSERT_EQ(simulated.snaps().size(), pages.size());
  for (size_t i = 0; i < pages.size(); ++i) {
    std::string d = Differences(dosbox.snap(i), simulated.snap(i));
    if (!d.empty()) ADD_FAILURE() << "page " << pages[i] << " differs:\n" << d;
  }
}

// Page N with Ctrl and SysReq held as the flag bytes record them: the side
// words and the status of function 12h come from DOSBox's answer, AH =
// byte 0418h.
template <class Script>
void SpecialKeysWithFlags(Script& s) {
  SetByte(s, 0x417, 0x04);
  SetByte(s, 0x418, 0x05);
  s.Keys("n").Idle(3).Snap();
  SetByte(s, 0x417, 0x00);
  SetByte(s, 0x418, 0x00);
  s.Idle(2).Key(kEscape).Idle(2).Key(kEscape);
}

TEST(MachinesCompared, PageNFollowsFunction12hAsDosboxAnswersIt) {
  vt::DosboxSession dosbox;
  dosbox.AsStartedPlain().StartAt(1994, 12, 5, 9, 5, 3);
  SpecialKeysWithFlags(dosbox);
  ASSERT_EQ(dosbox.Run(), 0);
  vt::Session simulated("dosbox", vt::kDefaultStart);
  SpecialKeysWithFlags(simulated);
  ASSERT_EQ(simulated.Run(), 0);
  ASSERT_EQ(dosbox.snaps().size(), 1u);
  ASSERT_EQ(simulated.snaps().size(), 1u);
  EXPECT_EQ(simulated.snap(0).Text(5, 15, 25), "Controll:  links   rechts") << simulated.snap(0).Dump();
  std::string d = Differences(dosbox.snap(0), simulated.snap(0));
  EXPECT_TRUE(d.empty()) << "page N differs:\n" << d;
}

// Page J on both machines: the BIOS data area and the end of the BIOS ROM,
// byte by byte, except what changes while the program runs (the keyboard
// buffer and its pointers, the cursor, the tick count).
const std::vector<vt::ByteSpan> kMovingBytes = {{0x41A, 0x43D, "the keyboard buffer and its pointers"},
                                                 {0x450, 0x451, "the cursor"},
                                                 {0x460, 0x461, "the cursor's shape"},
                                                 {0x46C, 0x470, "the tick count and its midnight flag"}};

template <class Script>
void DumpBiosData(Script& s) {
  s.Keys("j").Idle().Keys("o0400\r").Idle(2).Snap().Keys("sf000\r").Idle().Keys("off00\r").Idle(2).Snap();
  for (const char* page : {"o0000\r", "o0100\r", "o0200\r", "o0300\r"})
    s.Keys("s0000\r").Idle().Keys(page).Idle(2).Snap();
  s.Key(kEscape).Idle().Key(kEscape);
}

// The vectors of the table that are 0000h:0000h, from four dumps of it.
std::vector<int> NullVectors(const std::vector<vt::Snapshot>& snaps) {
  std::vector<int> nulls;
  for (size_t page = 0; page < 4; ++page) {
    const vt::Snapshot& s = snaps.at(2 + page);
    for (int k = 0; k < 16; ++k) {
      std::string bytes;
      for (char c : s.Text(11, 8 + k, 49))
        if (c != ' ') bytes += c;
      for (int v = 0; v < 4; ++v)
        if (bytes.substr(8 * v, 8) == "00000000") nulls.push_back(static_cast<int>(page * 64 + k * 4 + v));
    }
  }
  return nulls;
}

TEST(MachinesCompared, TheBiosDataAreaTheRomEndAndTheEmptyVectorsAreDosboxsOnTheDosboxProfile) {
  vt::DosboxSession dosbox;
  dosbox.AsStartedPlain().StartAt(1994, 12, 5, 9, 5, 3);
  DumpBiosData(dosbox);
  ASSERT_EQ(dosbox.Run(), 0);
  vt::Session simulated("dosbox", vt::kDefaultStart);
  DumpBiosData(simulated);
  ASSERT_EQ(simulated.Run(), 0);
  ASSERT_EQ(dosbox.snaps().size(), 6u);
  ASSERT_EQ(simulated.snaps().size(), 6u);
  // The addresses of the handlers differ; which vectors are empty does not.
  EXPECT_EQ(NullVectors(simulated.snaps()), NullVectors(dosbox.snaps())) << simulated.snap(2).Dump()
                                                                          << dosbox.snap(2).Dump();
  const uint32_t bases[] = {0x00400, 0xFFF00};
  for (size_t i = 0; i < 2; ++i) {
    std::string d = Differences(vt::WithoutDumpBytes(dosbox.snap(i), bases[i], kMovingBytes),
                                vt::WithoutDumpBytes(simulated.snap(i), bases[i], kMovingBytes));
    if (!d.empty()) ADD_FAILURE() << "the dump at " << std::hex << bases[i] << "h differs:\n" << d;
  }
}

// Page P on both machines: calls whose answers hold no addresses and no
// time, typed in hexadecimal; the whole screen after each call.
struct Call {
  const char* number;
  std::vector<std::pair<int, const char*>> entries;  // entry below AL, hex digits
  int flags2 = -1;  // when not -1: byte 0418h while the call runs
};
const Call kCalls[] = {
    {"11", {}},                             // equipment word
    {"12", {}},                             // base memory
    {"21", {{1, "30"}}},                    // DOS version and maker
    {"21", {{1, "19"}}},                    // current drive
    {"21", {{1, "33"}, {0, "5"}}},          // boot drive
    {"21", {{1, "37"}}},                    // switch character
    {"21", {{1, "66"}, {0, "1"}}},          // code pages
    {"21", {{1, "44"}, {0, "8"}, {2, "3"}}},  // C: fixed
    {"21", {{1, "44"}, {0, "8"}, {2, "1"}}},  // A: not there
    {"21", {{1, "58"}}},                    // allocation strategy
    {"2F", {{1, "43"}}},                    // XMS installed
    {"33", {}},                             // mouse reset
    {"33", {{0, "24"}}},                    // mouse driver version and type
    {"33", {{0, "3"}}},                     // pointer position and buttons
    {"67", {{1, "40"}}},                    // EMS status
    {"67", {{1, "41"}}},                    // EMS page frame
    {"67", {{1, "42"}}},                    // EMS pages
    {"67", {{1, "46"}}},                    // EMS version
    {"15", {{1, "88"}}},                    // extended memory
    {"15", {{1, "C0"}}},                    // configuration table: where it lies
    {"17", {{1, "2"}}},                     // printer status of LPT1
    {"10", {{1, "1A"}}},                    // display combination
    {"10", {{1, "F"}}},                     // video mode
    {"10", {{1, "12"}, {2, "10"}}},         // EGA information
    {"16", {{1, "12"}}},                    // extended shift state
    {"16", {{1, "12"}}, 0x05},              // ... with left Ctrl and SysReq held: AH is 0418h
};


template <class Script>
void TypeCall(Script& s, const Call& c) {
  s.Keys("r");
  for (const auto& e : c.entries) {
    s.Key(kHome);
    for (int i = 0; i < e.first; ++i) s.Key(kDown);
    s.Idle().Key(kEnter).Keys(e.second).Key(kEnter).Idle();
  }
  s.Keys(std::string("i") + c.number + "\r").Idle();
  if (c.flags2 >= 0) SetByte(s, 0x418, static_cast<uint8_t>(c.flags2));
  s.Key(kF10).Idle().Snap();
  if (c.flags2 >= 0) SetByte(s, 0x418, 0x00);
}

// Counts the steps of a script, to split the calls into runs the DOS
// helper can take.
struct StepCount {
  size_t steps = 0;
  StepCount& Keys(const std::string& t) { steps += sim::Utf8ToCp437(t).size(); return *this; }
  StepCount& Key(uint16_t) { ++steps; return *this; }
  StepCount& Idle(int = 2) { ++steps; return *this; }
  StepCount& Snap() { ++steps; return *this; }
};
void SetByte(StepCount& s, uint16_t, uint8_t) { ++s.steps; }

template <class Script>
void CallOnPageP(Script& s, const std::vector<const Call*>& calls) {
  s.Keys("p").Idle().Keys("h").Idle();
  for (const Call* c : calls) TypeCall(s, *c);
  s.Key(kEscape).Idle().Key(kEscape);
}

TEST(MachinesCompared, InterruptCallsAnswerOnTheDosboxProfileAsInDosbox) {
  std::vector<std::vector<const Call*>> runs(1);
  size_t steps = 8;
  for (const Call& c : kCalls) {
    StepCount n;
    TypeCall(n, c);
    if (steps + n.steps > vtdos::kMaxSteps || runs.back().size() == vtdos::kMaxSnaps) {
      runs.emplace_back();
      steps = 8;
    }
    runs.back().push_back(&c);
    steps += n.steps;
  }
  for (const auto& calls : runs) {
    vt::DosboxSession dosbox;
    dosbox.AsStartedPlain().StartAt(1994, 12, 5, 9, 5, 3);
    CallOnPageP(dosbox, calls);
    ASSERT_EQ(dosbox.Run(), 0);
    vt::Session simulated("dosbox", vt::kDefaultStart);
    CallOnPageP(simulated, calls);
    ASSERT_EQ(simulated.Run(), 0);
    ASSERT_EQ(dosbox.snaps().size(), calls.size());
    ASSERT_EQ(simulated.snaps().size(), calls.size());
    for (size_t i = 0; i < calls.size(); ++i) {
      std::string d = Differences(dosbox.snap(i), simulated.snap(i));
      if (!d.empty()) ADD_FAILURE() << "interrupt " << calls[i]->number << "h differs:\n" << d;
    }
  }
}

}  // namespace

namespace {

// VELKOR's own block on the simulated machines against VELKOR.EXE: the
// paragraphs DOS gives the program (its PSP, the load image rounded up and
// the header's minimum, which is also its maximum), so page I's free memory
// is what DOS shows.
TEST(MachinesCompared, VelkorsBlockOnTheSimulatedMachinesIsVelkorExesSize) {
  FILE* f = std::fopen(VELKOR_EXE, "rb");
  ASSERT_NE(f, nullptr) << VELKOR_EXE;
  uint8_t h[28];
  ASSERT_EQ(std::fread(h, 1, sizeof h, f), sizeof h);
  std::fclose(f);
  auto word = [&h](int at) { return static_cast<unsigned>(h[at] | h[at + 1] << 8); };
  ASSERT_EQ(word(0x0A), word(0x0C)) << "the minimum is the maximum: DOS gives no more";
  unsigned lastPage = word(0x02), pages = word(0x04), header = word(0x08) * 16;
  unsigned file = lastPage ? (pages - 1) * 512 + lastPage : pages * 512;
  unsigned paragraphs = 0x10 + (file - header + 15) / 16 + word(0x0A);
  EXPECT_EQ(sim::kVelkorParagraphs, paragraphs);
}

// Page S of VELKOR.EXE /R /X started from DOSBox's shell, with no helper
// below it, against the dosbox profile's: every block, VELKOR's own at the
// size DOSBox's loader gives it, the free rest and the upper chain.
std::string PageSOf(const std::string& report) {
  size_t from = report.find("\r\nSeite S ");
  size_t to = report.find("\r\nSeite T ", from);
  return from == std::string::npos || to == std::string::npos ? std::string() : report.substr(from, to - from);
}

TEST(MachinesCompared, PageSFromDosboxsShellIsTheDosboxProfilesChain) {
  std::ifstream in(VELKOR_EXE, std::ios::binary);
  std::string exe((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string dos;
  // The environment as DOSBox's default configuration leaves it: its Sound
  // Blaster's variable beside COMSPEC and PATH (the runner has no sound).
  const char* commands = "SET BLASTER=A220 I7 D1 H5 T6\nVELKOR /R /X > R.TXT";
  for (const auto& f : vt::RunDosCommands({{"VELKOR.EXE", exe}}, commands))
    if (f.first == "R.TXT") dos = f.second;
  vt::Session simulated("dosbox", vt::kDefaultStart);
  simulated.Idle(1000);
  ASSERT_EQ(simulated.Run({"/R", "/X"}), 0);
  std::string page = PageSOf(simulated.pc().standardOutput);
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(PageSOf(dos), page) << "DOSBox:\n" << PageSOf(dos) << "\nsimulated:\n" << page;
}

}  // namespace
