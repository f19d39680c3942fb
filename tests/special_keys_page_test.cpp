// Page N: the lock and shift keys and the keyboard status bytes, live.
#include <gtest/gtest.h>

#include "frame/state.h"
#include "platform/simulated/keyboard.h"
#include "tests/driver/session.h"
#include "tests/driver/texts.h"

namespace {

using sim::ShiftKey;

// Table row i is screen row i + 8: label at column 5, result at 35, source at 60.
std::string LabelOf(const vt::Snapshot& s, int row) { return s.Text(5, row + 8, 25); }
std::string ResultOf(const vt::Snapshot& s, int row) { return s.Text(35, row + 8, 21); }
std::string SourceOf(const vt::Snapshot& s, int row) { return s.Text(60, row + 8, 18); }

std::string Field(const std::string& utf8, int width) {
  return utf8 + std::string(width - vt::Cp(utf8).len, ' ');
}

const char kOn[] = "aktiv      ";
const char kOff[] = "nicht aktiv      ";
const char kDown[] = "gedrückt      ";
const char kUp[] = "nicht gedrückt      ";

std::function<void(sim::Pc&)> Hold(ShiftKey key, bool down = true) {
  return [key, down](sim::Pc& pc) { sim::SetShiftKey(pc, key, down); };
}

TEST(SpecialKeysPage, NumLockOnAndNothingPressed) {
  vt::Session s;
  s.Keys("n").Idle(1).Snap();
  s.Run();
  const vt::Snapshot& p = s.snap(0);
  EXPECT_EQ(p.Text(25, 5, 31), "T A S T A T U R  -  S T A T U S") << p.Dump();
  EXPECT_EQ(p.Text(5, 7, 22), "Erklärung / Bedeutung:");
  EXPECT_EQ(p.Text(16, 25, 8), "<Escape>");
  EXPECT_EQ(p.Text(56, 25, 8), "<Tasten>");
  struct Row { const char* label; const char* result; const char* source; } rows[] = {
      {"Num-Lock:", kOn, "0000h:0417h Byte"},
      {"Caps-Lock:", kOff, "0000h:0417h Byte"},
      {"Scroll-Lock:", kOff, "0000h:0417h Byte"},
      {"Insert:", kOff, "0000h:0417h Byte"},
      {"Shift:", kUp, "0000h:0417h Byte"},
      {"Alternate:", kUp, "0000h:0417h Byte"},
      {"Controll:", kUp, "0000h:0417h Byte"},
      {"Controll + Num-Lock:", kUp, "0000h:0471h Byte"},
      {"Sys-Request:", kUp, "Interrupt 16h"},
      {"Status Funktion 12h:", "0000000000100000", "Interrupt 16h"},
      {"Status Funktion 2h:", "00100000", "Interrupt 16h"},
      {"1. Tastatur-Statusbyte:", "00100000", "0000h:0417h Byte"},
      {"2. Tastatur-Statusbyte:", "00000000", "0000h:0418h Byte"},
      {"3. Tastatur-Statusbyte:", "00010000", "0000h:0496h Byte"},
      {"4. Tastatur-Statusbyte:", "00000010", "0000h:0497h Byte"},
  };
  for (int i = 1; i <= 15; ++i) {
    const Row& r = rows[i - 1];
    EXPECT_EQ(LabelOf(p, i), Field(r.label, 25)) << "row " << i;
    EXPECT_EQ(ResultOf(p, i), Field(r.result, 21)) << "row " << i;
    EXPECT_EQ(SourceOf(p, i), Field(r.source, 18)) << "row " << i;
  }
}

TEST(SpecialKeysPage, SideWordsOfHeldKeys) {
  struct Case {
    const char* name;
    std::vector<ShiftKey> held;
    int row;
    const char* label;
    const char* flags1;  // row 12
  } cases[] = {
      {"left Shift", {ShiftKey::kLeftShift}, 5, "Shift:     links         ", "00100010"},
      {"right Shift", {ShiftKey::kRightShift}, 5, "Shift:             rechts", "00100001"},
      {"both Shifts", {ShiftKey::kLeftShift, ShiftKey::kRightShift}, 5, "Shift:     links   rechts", "00100011"},
      {"right Alt", {ShiftKey::kRightAlt}, 6, "Alternate:         rechts", "00101000"},
      {"left Alt", {ShiftKey::kLeftAlt}, 6, "Alternate: links         ", "00101000"},
      {"both Ctrl", {ShiftKey::kLeftCtrl, ShiftKey::kRightCtrl}, 7, "Controll:  links   rechts", "00100100"},
  };
  for (const Case& c : cases) {
    vt::Session s;
    s.Keys("n").Idle(1);
    for (ShiftKey k : c.held) s.Do(Hold(k));
    s.Idle(1).Snap();
    for (ShiftKey k : c.held) s.Do(Hold(k, false));
    s.Idle(1).Snap();
    s.Run();
    const vt::Snapshot& p = s.snap(0);
    SCOPED_TRACE(c.name);
    for (int row = 5; row <= 7; ++row) {
      if (row == c.row) {
        EXPECT_EQ(LabelOf(p, row), c.label) << p.Dump();
        EXPECT_EQ(ResultOf(p, row), Field(kDown, 21));
      } else {
        EXPECT_EQ(ResultOf(p, row), Field(kUp, 21)) << row;
      }
    }
    EXPECT_EQ(ResultOf(p, 12), Field(c.flags1, 21));
    // Released again, the label and the result cover what was there.
    const char* plain[] = {"Shift:", "Alternate:", "Controll:"};
    EXPECT_EQ(LabelOf(s.snap(1), c.row), Field(plain[c.row - 5], 25));
    EXPECT_EQ(ResultOf(s.snap(1), c.row), Field(kUp, 21));
    EXPECT_EQ(ResultOf(s.snap(1), 12), Field("00100000", 21));
  }
}

TEST(SpecialKeysPage, AltWithoutSidesFromTheBiosIsStillPressed) {
  // A keyboard BIOS that sets only the combined bit of 0417h.
  vt::Session s;
  s.Keys("n").Idle(1).Do([](sim::Pc& pc) { pc.Write8(0x417, 0x2C); }).Idle(1).Snap();
  s.Run();
  const vt::Snapshot& p = s.snap(0);
  EXPECT_EQ(LabelOf(p, 6), Field("Alternate:", 25));
  EXPECT_EQ(ResultOf(p, 6), Field(kDown, 21));
  EXPECT_EQ(LabelOf(p, 7), Field("Controll:", 25));
  EXPECT_EQ(ResultOf(p, 7), Field(kDown, 21));
  EXPECT_EQ(ResultOf(p, 5), Field(kUp, 21));
}

TEST(SpecialKeysPage, LocksSysReqAndTheRawBytesFollowTheMachine) {
  vt::Session s;
  s.Keys("n").Idle(1)
      .Do([](sim::Pc& pc) {
        sim::ToggleLock(pc, sim::LockKey::kNumLock);
        sim::ToggleLock(pc, sim::LockKey::kCapsLock);
        sim::ToggleLock(pc, sim::LockKey::kScrollLock);
        sim::SetShiftKey(pc, ShiftKey::kSysReq, true);
        sim::SetShiftKey(pc, ShiftKey::kRightCtrl, true);
        pc.Write8(0x471, 0x80);
      })
      .Idle(1).Snap();
  s.Run();
  const vt::Snapshot& p = s.snap(0);
  EXPECT_EQ(ResultOf(p, 1), Field(kOff, 21)) << p.Dump();
  EXPECT_EQ(ResultOf(p, 2), Field(kOn, 21));
  EXPECT_EQ(ResultOf(p, 3), Field(kOn, 21));
  EXPECT_EQ(LabelOf(p, 7), "Controll:          rechts");
  EXPECT_EQ(ResultOf(p, 8), Field(kDown, 21));
  EXPECT_EQ(ResultOf(p, 9), Field(kDown, 21));
  EXPECT_EQ(ResultOf(p, 10), Field("1000010001010100", 21));
  EXPECT_EQ(ResultOf(p, 11), Field("01010100", 21));
  EXPECT_EQ(ResultOf(p, 12), Field("01010100", 21));
  EXPECT_EQ(ResultOf(p, 13), Field("00000100", 21));
  EXPECT_EQ(ResultOf(p, 14), Field("00010100", 21));
  EXPECT_EQ(ResultOf(p, 15), Field("00000101", 21));
}

TEST(SpecialKeysPage, InsertKeyTogglesRowFourAndIsDropped) {
  vt::Session s;
  s.Keys("n").Idle(1).Key(sim::key::kInsert).Idle(1).Snap().Key(sim::key::kInsert).Idle(1).Snap();
  s.Run();
  EXPECT_EQ(ResultOf(s.snap(0), 4), Field(kOn, 21));
  EXPECT_EQ(ResultOf(s.snap(0), 12), Field("10100000", 21));
  EXPECT_EQ(ResultOf(s.snap(1), 4), Field(kOff, 21));
  EXPECT_TRUE(s.pc().KeyBufferEmpty());
  EXPECT_EQ(PCode, 'N');
}

TEST(SpecialKeysPage, TraceShowsEveryStep) {
  vt::Session s;
  s.Keys("n").Idle(1).Snap().Idle(1).Snap();
  s.Run({"/d"});
  EXPECT_EQ(s.snap(1).Text(4, 4, 14), "Teststatus: 15");  // the first frame covers it
  EXPECT_EQ(ResultOf(s.snap(1), 15), Field("00000010", 21));
}

// A BIOS without function 12h (an XT, an AT before the enhanced keyboard)
// gives back AX as it was passed, 1200h, which would read as left Alt:
// there the rows come from 0417h alone.
TEST(SpecialKeysPage, WithoutFunction12hTheRowsComeFrom0417hAlone) {
  for (const char* machine : {"xt", "ega-286"}) {
    vt::Session s(machine);
    s.Keys("n").Idle(1).Snap().Do([](sim::Pc& pc) { pc.Write8(0x417, 0x2C); }).Idle(1).Snap();
    s.Run();
    SCOPED_TRACE(machine);
    for (size_t i = 0; i < 2; ++i) {
      const vt::Snapshot& p = s.snap(i);
      EXPECT_EQ(LabelOf(p, 6), Field("Alternate:", 25)) << p.Dump();
      EXPECT_EQ(LabelOf(p, 7), Field("Controll:", 25));
      EXPECT_EQ(ResultOf(p, 6), Field(i == 0 ? kUp : kDown, 21));
      EXPECT_EQ(ResultOf(p, 7), Field(i == 0 ? kUp : kDown, 21));
      EXPECT_EQ(ResultOf(p, 9), Field(kUp, 21));
      EXPECT_EQ(ResultOf(p, 10), Field("(nicht vorhanden)", 21));
      EXPECT_EQ(ResultOf(p, 11), Field(i == 0 ? "00000000" : "00101100", 21));  // Num Lock off at start
    }
  }
}

// DOSBox's function 12h gives byte 0418h as AH: its SysReq bit (2) stands
// where IBM's BIOS reports right Ctrl, and the page shows it so.
TEST(SpecialKeysPage, DosboxFunction12hShowsByte0418h) {
  vt::Session s("dosbox");
  s.Keys("n").Idle(1).Do([](sim::Pc& pc) { pc.Write8(0x417, 0x04); pc.Write8(0x418, 0x05); }).Idle(1).Snap();
  s.Run();
  const vt::Snapshot& p = s.snap(0);
  EXPECT_EQ(LabelOf(p, 7), "Controll:  links   rechts") << p.Dump();
  EXPECT_EQ(ResultOf(p, 9), Field(kUp, 21));
  EXPECT_EQ(ResultOf(p, 10), Field("0000010100000100", 21));
}

}  // namespace
