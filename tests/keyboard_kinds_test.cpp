// The keys a machine's keyboard has: right Ctrl and Alt and their side bits
// only on the enhanced keyboard, SysReq from the AT keyboard on, LEDs not on
// the XT's. Page N's status bytes show what the terminal's keys left there.
#include <gtest/gtest.h>

#include "platform/simulated/keyboard.h"
#include "tests/driver/session.h"

namespace {

using sim::ShiftKey;

// Table row i is screen row i + 8; the result stands at column 35.
std::string ByteRow(const vt::Snapshot& s, int row) { return s.Text(35, row + 8, 8); }

TEST(KeyboardKinds, HeldKeysLeaveOnlyTheBitsTheMachinesKeyboardHas) {
  struct Case {
    const char* machine;
    const char* flags1;  // 0417h: Ctrl, Alt and Caps Lock on every keyboard
    const char* flags2;  // 0418h: SysReq held (bit 2) from the AT keyboard on
    const char* flags3;  // 0496h: the enhanced keyboard's bit 4 and its right Ctrl, Alt
    bool leds;           // the Caps Lock LED in 0497h
    const char* released;  // 0417h after: Caps Lock, and Num Lock where the BIOS switched it on
  };
  const Case cases[] = {
      {"xt", "01001100", "00000000", "00000000", false, "01000000"},
      {"ega-286", "01001100", "00000100", "00000000", true, "01000000"},
      {"vga-at", "01101100", "00000100", "00011100", true, "01100000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    vt::Session s(c.machine);
    s.Keys("n").Idle(1).Snap().Do([](sim::Pc& pc) {
      sim::SetShiftKey(pc, ShiftKey::kRightCtrl, true);
      sim::SetShiftKey(pc, ShiftKey::kRightAlt, true);
      sim::SetShiftKey(pc, ShiftKey::kSysReq, true);
      sim::ToggleLock(pc, sim::LockKey::kCapsLock);
    });
    s.Idle(2).Snap().Do([](sim::Pc& pc) {
      sim::SetShiftKey(pc, ShiftKey::kRightCtrl, false);
      sim::SetShiftKey(pc, ShiftKey::kRightAlt, false);
      sim::SetShiftKey(pc, ShiftKey::kSysReq, false);
    });
    s.Idle(2).Snap();
    s.Run();
    ASSERT_EQ(s.snaps().size(), 3u);
    const vt::Snapshot& before = s.snap(0);
    const vt::Snapshot& held = s.snap(1);
    const vt::Snapshot& released = s.snap(2);
    EXPECT_EQ(ByteRow(held, 12), c.flags1) << held.Dump();
    EXPECT_EQ(ByteRow(held, 13), c.flags2);
    EXPECT_EQ(ByteRow(held, 14), c.flags3);
    int ledsBefore = std::stoi(ByteRow(before, 15), nullptr, 2);
    int ledsHeld = std::stoi(ByteRow(held, 15), nullptr, 2);
    EXPECT_EQ(ledsHeld, c.leds ? (ledsBefore | 0x04) : ledsBefore) << ByteRow(held, 15);
    // Released, only the locks stay.
    EXPECT_EQ(ByteRow(released, 12), c.released);
    EXPECT_EQ(ByteRow(released, 13), "00000000");
    EXPECT_EQ(ByteRow(released, 14), ByteRow(before, 14));
  }
}

}  // namespace
