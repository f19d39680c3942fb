// Page P of VELKOR.EXE in DOSBox against every interrupt number and the
// calls that once broke it: after each call page P stands whole on the text
// screen in mode 3 (or the call is refused with message 20); after Escape,
// Escape the run ends with exit code 0, every vector as before (22h aside,
// which DOS sets on every exec) and the screen cleared in the start colours.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/dos/dosbox_session.h"
#include "tests/driver/interrupt_page.h"

namespace {

using sim::key::kEscape;

const uint8_t kStartColours = 0x1E;

std::string Hex(unsigned v, int digits) {
  char b[8];
  std::snprintf(b, sizeof b, "%0*X", digits, v);
  return b;
}

// Splits calls into DOSBox sessions of runs: each run opens page P, snaps
// it as the reference, makes its calls and leaves with Escape, Escape.
struct Plan {
  std::vector<std::vector<std::vector<const vt::TypedCall*>>> sessions;  // sessions, runs, calls
};

const size_t kRunSteps = 8;  // p, idle, h, idle, snap, escape, idle, escape; then the end of run

Plan Split(const std::vector<const vt::TypedCall*>& calls, size_t perRun, const std::string& psp) {
  Plan plan;
  size_t steps = vtdos::kMaxSteps;
  for (const vt::TypedCall* c : calls) {
    vt::StepCount n;
    vt::TypeCall(n, *c, psp);
    bool newRun = plan.sessions.empty() || plan.sessions.back().back().size() >= perRun ||
                  plan.sessions.back().back().size() + 1 >= vtdos::kMaxSnaps;
    if (newRun) steps += kRunSteps + 1;
    if (steps + n.steps > vtdos::kMaxSteps) {
      plan.sessions.emplace_back();
      newRun = true;
      steps = kRunSteps + 1;
    }
    if (newRun) plan.sessions.back().emplace_back();
    plan.sessions.back().back().push_back(c);
    steps += n.steps;
  }
  return plan;
}

// What DOS and the BIOS keep of the machine: the EMS pages and handles
// (withEms), the allocation strategy, the UMB link, the pointing device.
std::string DosState(const vtdos::DosState& d, bool withEms) {
  std::string t = "strategy " + Hex(d.strategy, 4) + " UMB link " + Hex(d.umbLink, 4) + " pointing device " +
                  Hex(d.pointing, 4);
  if (withEms) t += " EMS free " + Hex(d.emsFreePages, 4) + " handles " + Hex(d.emsHandles, 4);
  return t;
}

void CheckRun(const vt::DosRun& run, const std::vector<const vt::TypedCall*>& calls) {
  std::string first = calls.front()->what;
  EXPECT_EQ(run.ExitCode(), 0) << "run from " << first << "\n" << run.final.Dump();
  EXPECT_EQ(run.ChangedVectors(), std::vector<int>{}) << "run from " << first;
  EXPECT_EQ(DosState(run.result.final.dos, true), DosState(run.result.start.dos, true)) << "run from " << first;
  EXPECT_EQ(run.result.final.modeControl & 0x20, run.result.start.modeControl & 0x20)
      << "run from " << first << ": the blinking after the exit";
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(run.final.Trimmed(r), "") << "run from " << first << "\n" << run.final.Dump();
    EXPECT_EQ(run.final.AttrOf(1, r, 80), kStartColours) << "run from " << first << ", row " << r;
  }
  ASSERT_EQ(run.snaps.size(), calls.size() + 1) << "run from " << first;
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(run.screens[i + 1].mode, 3) << calls[i]->what;
    EXPECT_EQ(run.screens[i + 1].modeControl & 0x20, run.screens[0].modeControl & 0x20) << calls[i]->what;
    EXPECT_EQ(DosState(run.screens[i + 1].dos, false), DosState(run.result.start.dos, false)) << calls[i]->what;
    EXPECT_EQ(vt::PageProblems(run.snaps[0], run.snaps[i + 1], calls[i]->refused), "") << calls[i]->what;
  }
}

void RunCalls(const std::vector<const vt::TypedCall*>& calls, size_t perRun, const std::string& psp = "0",
              const char* machine = "svga_s3") {
  for (const auto& runs : Split(calls, perRun, psp).sessions) {
    vt::DosboxSession s(machine);
    // Only against a hang: a run of twenty calls takes 8 s alone and went
    // past 90 s once with every test in parallel.
    s.PaintScreen(kStartColours).TimeLimit(240);
    for (size_t r = 0; r < runs.size(); ++r) {
      if (r > 0) s.NextRun();
      s.Keys("p").Idle().Keys("h").Idle().Snap();
      for (const vt::TypedCall* c : runs[r]) vt::TypeCall(s, *c, psp);
      s.Key(kEscape).Idle().Key(kEscape);
    }
    s.Run();
    ASSERT_EQ(s.runs(), runs.size());
    for (size_t r = 0; r < runs.size(); ++r) CheckRun(s.run(r), runs[r]);
  }
}

// Every number once, with the page's registers: all zero. 16h with AH =
// 00h waits for a key, so one more is typed for it.
const std::vector<vt::TypedCall>& EveryNumber() {
  static std::vector<std::string> names, numbers;
  static std::vector<vt::TypedCall> calls;
  if (calls.empty()) {
    for (int n = 0; n < 256; ++n) {
      numbers.push_back(Hex(n, 2));
      names.push_back("interrupt " + numbers.back() + "h");
    }
    for (int n = 0; n < 256; ++n) calls.push_back({names[n].c_str(), numbers[n].c_str(), {}, false, n == 0x16});
  }
  return calls;
}

class InterruptSweep : public testing::TestWithParam<int> {};

const int kNumbersPerBlock = 64;

TEST_P(InterruptSweep, EveryNumberWithTheDefaultRegisters) {
  std::vector<const vt::TypedCall*> calls;
  for (int n = GetParam(); n < GetParam() + kNumbersPerBlock; ++n) calls.push_back(&EveryNumber()[n]);
  RunCalls(calls, 20);
}

INSTANTIATE_TEST_SUITE_P(Blocks, InterruptSweep, testing::Values(0x00, 0x40, 0x80, 0xC0),
                         [](const testing::TestParamInfo<int>& i) { return "From" + Hex(i.param, 2) + "h"; });

// The PCjr and the Tandy 1000 have vectors of their own: 44h points at the
// graphics characters 00h to 7Fh, which DOSBox ended in when called.
TEST(InterruptSweep, EveryNumberOnThePcjrAndTheTandy) {
  std::vector<const vt::TypedCall*> calls;
  for (const vt::TypedCall& c : EveryNumber()) calls.push_back(&c);
  for (const char* machine : {"pcjr", "tandy"}) {
    SCOPED_TRACE(machine);
    RunCalls(calls, 20, "0", machine);
  }
}

// VELKOR's PSP in DOSBox, as DOS function 51h gives it on page P.
std::string VelkorPsp() {
  vt::DosboxSession s;
  vt::TypedCall get = {"get PSP", "21", {{vt::kAH, "51"}}, false, false};
  s.Keys("p").Idle().Keys("h").Idle();
  vt::TypeCall(s, get);
  s.Key(kEscape).Idle().Key(kEscape);
  if (s.Run() != 0 || s.snaps().empty()) return "0";
  const vt::Snapshot& p = s.snap(0);
  return p.Text(40, 11, 2) + p.Text(40, 10, 2);  // BH, BL
}

TEST(InterruptSweep, TheHostileCalls) {
  std::string psp = VelkorPsp();
  ASSERT_NE(psp, "0");
  std::vector<const vt::TypedCall*> calls;
  for (const vt::TypedCall& c : vt::HostileCalls()) calls.push_back(&c);
  RunCalls(calls, 20, psp);
}

// FCB reads write their records at the DTA, VELKOR's PSP:80h, where only
// 128 bytes are free. An FCB at 0000h:0034h has vector 10h's segment, the
// video BIOS's, as its record size: far more, so each read is refused.
TEST(InterruptSweep, FcbReadsIntoTheDtaStayOffVelkor) {
  const vt::TypedCall calls[] = {
      {"14h, a record as long as vector 10h's segment", "21", {{vt::kAH, "14"}, {vt::kDL, "34"}}, true, false},
      {"21h, a record as long as vector 10h's segment", "21", {{vt::kAH, "21"}, {vt::kDL, "34"}}, true, false},
      {"27h, one record as long as vector 10h's segment", "21", {{vt::kAH, "27"}, {vt::kCL, "1"}, {vt::kDL, "34"}}, true, false},
  };
  std::vector<const vt::TypedCall*> list;
  for (const vt::TypedCall& c : calls) list.push_back(&c);
  RunCalls(list, 20);
}

// The mouse driver's state restored from 0000h:0000h would arm an event
// routine at an address the vector table holds, called at the next click
// long after the call: refused, so 0014h finds no routine afterwards.
TEST(InterruptSweep, NoMouseEventRoutineIsArmedBehindVelkorsBack) {
  vt::DosboxSession s;
  s.Keys("p").Idle().Keys("h").Idle().Snap();
  vt::TypeCall(s, {"restore the driver state from 0000h:0000h", "33", {{vt::kAL, "17"}}, true, false});
  vt::TypeCall(s, {"swap in no event routine", "33", {{vt::kAL, "14"}}, false, false});
  s.Key(kEscape).Idle().Key(kEscape);
  ASSERT_EQ(s.Run(), 0);
  ASSERT_EQ(s.snaps().size(), 3u);
  EXPECT_EQ(vt::PageProblems(s.snap(0), s.snap(1), true), "");
  const vt::Snapshot& swap = s.snap(2);
  EXPECT_EQ(swap.Text(40, 12, 3) + swap.Text(40, 13, 3), "00h00h") << "event mask in CX\n" << swap.Dump();
}

// The blinking the user had comes back after a call that switched it: the
// VGA's bright backgrounds switched on from blinking, and a mode set that
// brings the blinking back to a user who had bright backgrounds. Page P
// shows in it after the call, and the exit leaves it.
TEST(InterruptSweep, TheBlinkingACallSwitchedComesBack) {
  struct Case {
    const char* what;
    bool blinkingAtStart;
    vt::TypedCall call;
  };
  const Case cases[] = {
      {"bright backgrounds switched on", true, {"", "10", {{vt::kAH, "10"}, {vt::kAL, "3"}}, false, false}},
      {"mode 3 set again, which blinks", false, {"", "10", {{vt::kAL, "3"}}, false, false}},
  };
  vt::DosboxSession s("vgaonly");
  s.PaintScreen(kStartColours);
  for (const Case& c : cases) {
    if (&c != cases) s.NextRun();
    if (!c.blinkingAtStart) s.Video(0x1003, 0x0000);
    s.Keys("p").Idle().Keys("h").Idle().Snap();
    vt::TypeCall(s, c.call);
    s.Key(kEscape).Idle().Key(kEscape);
  }
  s.Run();
  ASSERT_EQ(s.runs(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const Case& c = cases[i];
    const vt::DosRun& run = s.run(i);
    auto blinks = [](const vtdos::Screen& v) { return (v.modeControl & 0x20) != 0; };
    ASSERT_EQ(blinks(run.result.start), c.blinkingAtStart) << c.what;
    EXPECT_EQ(run.ExitCode(), 0) << c.what;
    ASSERT_EQ(run.snaps.size(), 2u) << c.what;
    EXPECT_EQ(vt::PageProblems(run.snaps[0], run.snaps[1], false), "") << c.what << "\n" << run.snaps[1].Dump();
    EXPECT_EQ(run.snaps[1].Text(40, 8, 3), "03h") << c.what;
    EXPECT_EQ(blinks(run.screens[1]), c.blinkingAtStart) << c.what << ": page P after the call";
    EXPECT_EQ(blinks(run.result.final), c.blinkingAtStart) << c.what << ": after the exit";
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(run.final.AttrOf(1, r, 80), kStartColours) << c.what << ", row " << r;
  }
}

// What an EGA/VGA keeps beside the mode, as a call of 10h leaves it: the
// palette, the overscan, a DAC entry, the character maps, cursor
// emulation, the screen switched off, palette loading, the scan lines of the
// next mode set, a video state restored from any buffer, the display
// combination (which the helper's VGA check asks). Each is given back at once: page P shows in the user's
// colours after the call, and the exit leaves the screen as it was.
TEST(InterruptSweep, VideoSettingsACallChangedAreGivenBack) {
  const vt::TypedCall calls[] = {
      {"palette register 7 := 01h", "10", {{vt::kAH, "10"}, {vt::kBL, "7"}, {vt::kBH, "1"}}, false, false},
      {"overscan := 04h", "10", {{vt::kAH, "10"}, {vt::kAL, "1"}, {vt::kBH, "4"}}, false, false},
      {"border through 0Bh", "10", {{vt::kAH, "B"}, {vt::kBL, "4"}}, false, false},
      {"DAC entry 7 := red", "10", {{vt::kAH, "10"}, {vt::kAL, "10"}, {vt::kBL, "7"}, {vt::kDH, "3F"}}, false, false},
      {"character map A := block 1", "10", {{vt::kAH, "11"}, {vt::kAL, "3"}, {vt::kBL, "1"}}, false, false},
      {"cursor emulation off", "10", {{vt::kAH, "12"}, {vt::kAL, "1"}, {vt::kBL, "34"}}, false, false},
      {"screen off", "10", {{vt::kAH, "12"}, {vt::kAL, "1"}, {vt::kBL, "36"}}, false, false},
      {"palette loading off", "10", {{vt::kAH, "12"}, {vt::kAL, "1"}, {vt::kBL, "31"}}, false, false},
      {"200 scan lines at the next mode set", "10", {{vt::kAH, "12"}, {vt::kBL, "30"}}, false, false},
      {"the DAC restored from a state at 0000h:0000h", "10", {{vt::kAH, "1C"}, {vt::kAL, "2"}, {vt::kCL, "4"}}, false, false},
      {"all of a state restored from 0000h:0000h", "10", {{vt::kAH, "1C"}, {vt::kAL, "2"}, {vt::kCL, "7"}}, false, false},
      {"display combination := CGA, which the VGA's 1A00h then reports", "10",
       {{vt::kAH, "1A"}, {vt::kAL, "1"}, {vt::kBL, "2"}}, false, false},
  };
  auto settings = [](const vtdos::Screen& v) {
    std::string t;
    for (uint8_t b : v.videoFlags) t += Hex(b, 2);
    t += " palette ";
    for (uint8_t b : v.palette) t += Hex(b, 2);
    t += " DAC 7 " + Hex(v.dac7[0], 2) + Hex(v.dac7[1], 2) + Hex(v.dac7[2], 2);
    return t + " clocking " + Hex(v.clocking, 2) + " maps " + Hex(v.characterMaps, 2);
  };
  vt::DosboxSession s;
  s.PaintScreen(kStartColours);
  for (const vt::TypedCall& c : calls) {
    if (&c != calls) s.NextRun();
    s.Keys("p").Idle().Keys("h").Idle().Snap();
    vt::TypeCall(s, c);
    s.Key(kEscape).Idle().Key(kEscape);
  }
  s.Run();
  ASSERT_EQ(s.runs(), sizeof calls / sizeof calls[0]);
  for (size_t i = 0; i < s.runs(); ++i) {
    const vt::TypedCall& c = calls[i];
    const vt::DosRun& run = s.run(i);
    EXPECT_EQ(run.ExitCode(), 0) << c.what;
    ASSERT_EQ(run.snaps.size(), 2u) << c.what;
    EXPECT_EQ(vt::PageProblems(run.snaps[0], run.snaps[1], false), "") << c.what;
    EXPECT_EQ(run.snaps[1].Trimmed(25), run.snaps[0].Trimmed(25)) << c.what << ": refused";
    EXPECT_EQ(settings(run.screens[1]), settings(run.screens[0])) << c.what << ": page P after the call";
    EXPECT_EQ(settings(run.result.final), settings(run.result.start)) << c.what << ": after the exit";
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(run.final.AttrOf(1, r, 80), kStartColours) << c.what << ", row " << r;
  }
}

// The PCjr shows B800h from a page of its memory: a call that points the
// CPU's window at page 0 would have VELKOR's next screen written over the
// vector table (DOSBox hung), one that moves the display would show that
// memory. Those are refused; reading the registers runs and shows the top
// page of a 128 KB PCjr, 7, in both.
TEST(InterruptSweep, ThePcjrsPageRegistersStayOnTheScreen) {
  vt::DosboxSession s("pcjr");
  s.PaintScreen(kStartColours).TimeLimit(30);
  s.Keys("p").Idle().Keys("h").Idle().Snap();
  for (const char* al : {"81", "82", "83"}) vt::TypeCall(s, {"", "10", {{vt::kAH, "5"}, {vt::kAL, al}}, true, false});
  vt::TypeCall(s, {"", "10", {{vt::kAH, "5"}, {vt::kAL, "80"}}, false, false});
  s.Key(kEscape).Idle().Key(kEscape);
  ASSERT_EQ(s.Run(), 0) << s.final().Dump();
  ASSERT_EQ(s.snaps().size(), 5u);
  for (size_t i = 1; i <= 3; ++i) EXPECT_EQ(vt::PageProblems(s.snap(0), s.snap(i), true), "") << i << "\n" << s.snap(i).Dump();
  const vt::Snapshot& read = s.snap(4);
  EXPECT_EQ(vt::PageProblems(s.snap(0), read, false), "") << read.Dump();
  EXPECT_EQ(read.Text(40, 10, 3) + read.Text(40, 11, 3), "07h07h") << "CPU page in BL, display page in BH";
  EXPECT_EQ(s.ChangedVectors(), std::vector<int>{});
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.final().AttrOf(1, r, 80), kStartColours) << "row " << r;
}

// EMS pages allocated through P are the user's while VELKOR runs: the next
// call finds the handle DOSBox gave (its first free one, 01h) with its
// pages. VELKOR frees it when it ends: the free pages and the open handles
// are as before the run.
TEST(InterruptSweep, EmsPagesAllocatedThroughPageP) {
  vt::DosboxSession s;
  s.Keys("p").Idle().Keys("h").Idle();
  vt::TypeCall(s, {"4 pages", "67", {{vt::kAH, "43"}, {vt::kBL, "4"}}, false, false});
  vt::TypeCall(s, {"the handle's pages", "67", {{vt::kAH, "4C"}, {vt::kDL, "1"}}, false, false});
  s.Key(kEscape).Idle().Key(kEscape);
  ASSERT_EQ(s.Run(), 0);
  ASSERT_EQ(s.snaps().size(), 2u);
  const vt::DosRun& run = s.run(0);
  EXPECT_EQ(s.snap(0).Text(40, 9, 3) + s.snap(0).Text(40, 14, 3), "00h01h") << "AH, DL\n" << s.snap(0).Dump();
  EXPECT_EQ(s.snap(1).Text(40, 9, 3) + s.snap(1).Text(40, 10, 3), "00h04h") << "AH, BL\n" << s.snap(1).Dump();
  EXPECT_EQ(run.screens[0].dos.emsFreePages + 4, run.result.start.dos.emsFreePages) << "while VELKOR runs";
  EXPECT_EQ(DosState(run.result.final.dos, true), DosState(run.result.start.dos, true));
}

// Ctrl-C while a call waits for a key: VELKOR ends as a break, from inside
// the call, with its vectors back and the screen in the start colours.
TEST(InterruptSweep, ABreakWhileACallWaits) {
  vt::DosboxSession s;
  s.PaintScreen(kStartColours);
  s.Keys("p").Idle().Keys("h").Keys("i16\r").Idle().Key(sim::key::kF10).Idle().DosBreak().Idle();
  EXPECT_EQ(s.Run(), 255);
  EXPECT_EQ(s.ChangedVectors(), std::vector<int>{});
  EXPECT_EQ(s.final().Trimmed(10), "  Interner PCode: P") << s.final().Dump();
  EXPECT_EQ(s.final().AttrOf(1, 25, 80), kStartColours);
}

}  // namespace
