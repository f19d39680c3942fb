// A break on every machine, wherever the user is: in the menu, on every
// page, on the information screen and while a field is edited; with BREAK
// on and off; as Ctrl-Break, as Ctrl-C read by VELKOR and as Ctrl-C that
// DOS's own check finds first. Every one ends with exit code 255, the
// report from the top of the screen and nothing under it (no "^C" of DOS),
// and the vector table as it was before the run.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/driver/session.h"

namespace {

const uint16_t kCtrlC = 0x2E03;

const char* const kReport[] = {
    "",
    "  * * * * *   A C H T U N G   * * * * *",
    "",
    "  VELKOR wurde wegen eines Programmfehlers abgebrochen !!!",
    "",
    "  Ich möchte Sie bitten, den folgenden PCode und die Nummer",
    "  des Runtime-Errors zu notieren und mir mitzuteilen. Danke",
    "",
    "",
    nullptr,  // the PCode line
};

// Where the user is: the keys that lead there and the PCode the report names.
struct Place {
  const char* name;
  const char* keys;
  char pcode;
  bool editing;  // then Enter opens the field editor on page P's AX
};
std::vector<Place> Places(const sim::Profile& p) {
  std::vector<Place> all = {{"menu", "", ' ', false}, {"information screen", " ", ' ', false},
                            {"field editor", "p", 'P', true}};
  static const char kPages[] = "ABCDEFGHIJKLMNOPQ";
  static char keys[sizeof kPages][2];
  for (size_t i = 0; kPages[i]; ++i) {
    if (kPages[i] == 'B' && p.bios.modelByte != 0xFC) continue;  // CMOS only on an AT
    keys[i][0] = kPages[i];
    all.push_back({"page", keys[i], kPages[i], false});
  }
  return all;
}

// How the break comes.
enum class Kind { kCtrlBreak, kCtrlCKey, kCtrlCInDos };
const struct {
  Kind kind;
  const char* name;
} kKinds[] = {
    {Kind::kCtrlBreak, "Ctrl-Break"},
    {Kind::kCtrlCKey, "Ctrl-C"},
    {Kind::kCtrlCInDos, "Ctrl-C as a DOS call starts"},
};

std::vector<uint8_t> Vectors(sim::Pc& pc) { return std::vector<uint8_t>(pc.Raw(0), pc.Raw(0) + 0x400); }

std::vector<int> Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  std::vector<int> changed;
  for (int n = 0; n < 256; ++n)
    if (std::memcmp(&a[n * 4], &b[n * 4], 4) != 0) changed.push_back(n);
  return changed;
}

class BreakPaths : public ::testing::TestWithParam<std::string> {};

TEST_P(BreakPaths, EveryPlaceEndsWith255AndTheReportAloneFromTheTop) {
  const sim::Profile& base = *sim::FindProfile(GetParam());
  for (bool breakOn : {true, false}) {
    int takenByDos = 0;  // places where DOS's check found the Ctrl-C first
    sim::Profile profile = base;
    profile.dosSettings.breakCheck = breakOn;
    for (const auto& k : kKinds) {
      for (const Place& place : Places(profile)) {
        SCOPED_TRACE(std::string(k.name) + ", BREAK " + (breakOn ? "ON" : "OFF") + ", " + place.name + " \"" +
                     place.keys + "\"");
        vt::Session s(profile);
        std::vector<uint8_t> before = Vectors(s.pc());
        bool armed = false;
        int dosCalls = 0;  // 21h calls between the arming and the key
        // DOS's check on entry to a call sees the key typed just then.
        auto check = s.pc().dosBreakCheck;
        s.pc().dosBreakCheck = [&](uint8_t ah) {
          if (armed) {
            armed = false;
            s.pc().PushKey(kCtrlC);
            ++dosCalls;
          }
          check(ah);
        };
        s.Idle().Keys(place.keys).Idle(3);
        if (place.editing) s.Key(sim::key::kEnter).Keys("12").Idle();
        switch (k.kind) {
          case Kind::kCtrlBreak: s.Do([](sim::Pc& pc) { pc.breakRequested = true; }); break;
          case Kind::kCtrlCKey: s.Key(kCtrlC); break;
          case Kind::kCtrlCInDos:
            // A place that makes no DOS call gets the key at its next poll.
            s.Do([&armed](sim::Pc&) { armed = true; }).Idle(1).Do([&armed](sim::Pc& pc) {
              if (armed) pc.PushKey(kCtrlC);
              armed = false;
            });
            break;
        }
        s.Idle();
        int code = s.Run();
        const vt::Snapshot& f = s.final();
        EXPECT_EQ(code, 255) << f.Dump();
        if (code != 255) continue;
        for (int row = 1; row <= 25; ++row) {
          std::string want;
          if (row <= 10) want = kReport[row - 1] ? kReport[row - 1] : std::string("  Interner PCode: ") + place.pcode;
          while (!want.empty() && want.back() == ' ') want.pop_back();
          EXPECT_EQ(f.Trimmed(row), want) << "row " << row << "\n" << f.Dump();
          EXPECT_EQ(f.AttrOf(1, row, 80), 0x07) << "row " << row;
        }
        EXPECT_EQ(f.cursorRow, 13);
        EXPECT_EQ(f.cursorColumn, 1);
        EXPECT_EQ(Changed(before, Vectors(s.pc())), std::vector<int>{});
        EXPECT_EQ(s.pc().Read16(0x41A), s.pc().Read16(0x41C)) << "a key left for the shell";
        takenByDos += dosCalls;
      }
    }
    if (breakOn) EXPECT_GT(takenByDos, 0) << "the path through DOS's own check was never walked";
  }
}

std::vector<std::string> ProfileNames() {
  std::vector<std::string> names;
  for (const sim::Profile& p : sim::AllProfiles()) names.push_back(p.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Machines, BreakPaths, ::testing::ValuesIn(ProfileNames()), [](const auto& info) {
  std::string n = info.param;
  for (char& c : n)
    if (c == '-') c = '_';
  return n;
});

// The simulated DOS's own check, call by call: with BREAK on every function
// but 06h and 07h sees a ^C waiting, with BREAK off only the character
// functions; "^C" goes to the screen at the cursor, then interrupt 23h.
// (07h takes the ^C as its character: the console tests show it.)
TEST(DosBreakCheck, WhichCallsSeeAWaitingCtrlCWithBreakOnAndOff) {
  const struct {
    uint8_t ah;
    bool seenOn, seenOff;
  } cases[] = {
      {0x02, true, true},  {0x0B, true, true},  {0x05, true, true},  {0x06, false, false},
      {0x0C, true, true},  {0x19, true, false}, {0x2C, true, false}, {0x30, true, false},
      {0x40, true, false}, {0x4C, true, false}, {0x33, true, false},
  };
  for (const auto& c : cases)
    for (bool on : {true, false}) {
      sim::Profile profile = *sim::FindProfile("vga-at");
      profile.dosSettings.breakCheck = on;
      sim::VirtualClock clock(vt::kDefaultStart);
      sim::Pc pc(profile, clock);
      int breaks = 0;
      struct Ended {};
      pc.HookInterrupt(0x23, [&breaks](Registers&) {
        ++breaks;
        throw Ended();
      });
      pc.Write16(0x450, 0x0503);  // the cursor at column 4, row 6
      pc.PushKey(kCtrlC);
      Registers r = ZeroRegisters();
      r.ax = static_cast<uint16_t>(c.ah << 8);
      r.dx = c.ah == 0x06 ? 0x0041 : 0x0000;  // 06h: a character out, no read
      try {
        pc.Interrupt(0x21, r);
      } catch (const Ended&) {
      }
      bool seen = on ? c.seenOn : c.seenOff;
      std::string what = "function " + std::to_string(c.ah) + (on ? ", BREAK ON" : ", BREAK OFF");
      EXPECT_EQ(breaks, seen ? 1 : 0) << what;
      EXPECT_EQ(pc.KeyBufferEmpty(), seen) << what;
      vt::Snapshot shown = vt::Capture(pc);
      EXPECT_EQ(shown.Text(4, 6, 2), seen ? "^C" : "  ") << what;
      if (seen) {
        EXPECT_EQ(shown.cursorRow, 7) << what;
        EXPECT_EQ(shown.cursorColumn, 1) << what;
      }
    }
}

// Function 33h reads and sets the switch the check goes by; a machine
// starts with the one its profile names.
TEST(DosBreakCheck, Function33hReflectsTheProfileAndSetsTheCheck) {
  for (bool on : {true, false}) {
    sim::Profile profile = *sim::FindProfile("xt");
    profile.dosSettings.breakCheck = on;
    sim::VirtualClock clock(vt::kDefaultStart);
    sim::Pc pc(profile, clock);
    int breaks = 0;
    pc.HookInterrupt(0x23, [&breaks](Registers&) { ++breaks; });  // comes back: DOS goes on
    Registers get = ZeroRegisters();
    get.ax = 0x3300;
    pc.Interrupt(0x21, get);
    EXPECT_EQ(get.DL(), on ? 1 : 0);
    Registers set = ZeroRegisters();
    set.ax = 0x3301;
    set.dx = on ? 0 : 1;
    pc.Interrupt(0x21, set);
    pc.PushKey(kCtrlC);
    Registers version = ZeroRegisters();
    version.ax = 0x3000;
    pc.Interrupt(0x21, version);
    EXPECT_EQ(breaks, on ? 0 : 1) << "BREAK switched " << (on ? "off" : "on");
    EXPECT_EQ(version.AL(), 3) << "the call goes on after a handler that came back";
  }
}

}  // namespace
