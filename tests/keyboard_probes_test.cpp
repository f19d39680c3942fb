// The keyboard probes on the simulated PC: flag bits, the enhanced
// keyboard's sides, the Insert write and the key-waiting tests.
#include <gtest/gtest.h>

#include "platform/simulated/keyboard.h"
#include "platform/simulated/keys.h"
#include "platform/simulated/pc.h"
#include "probes/keyboard.h"
#include "tests/driver/texts.h"

namespace {

using sim::ShiftKey;

struct Machine {
  explicit Machine(const sim::Profile& p = sim::DefaultProfile())
      : clock({1994, 12, 5, 9, 5, 3, 0}), pc(p, clock), use(pc) {}
  sim::VirtualClock clock;
  sim::Pc pc;
  vt::UseMachine use;
};

// All "down" probes, in one word of bits, so a case names exactly the ones set.
unsigned DownProbes() {
  bool downs[] = {RightShiftDown(), LeftShiftDown(), CtrlDown(), AltDown(),
                  LeftCtrlDown(), LeftAltDown(), RightCtrlDown(), RightAltDown(), SysReqDown()};
  unsigned bits = 0;
  for (unsigned i = 0; i < sizeof downs / sizeof downs[0]; ++i)
    if (downs[i]) bits |= 1u << i;
  return bits;
}
enum : unsigned { kRS = 1, kLS = 2, kC = 4, kA = 8, kLC = 16, kLA = 32, kRC = 64, kRA = 128, kSR = 256 };

TEST(KeyboardProbes, NumLockOnAndNothingPressed) {
  Machine m;
  EXPECT_EQ(KeyboardFlags1(), 0x20);
  EXPECT_TRUE(NumLockOn());
  EXPECT_FALSE(CapsLockOn());
  EXPECT_FALSE(ScrollLockOn());
  EXPECT_FALSE(InsertOn());
  EXPECT_EQ(DownProbes(), 0u);
  EXPECT_FALSE(CtrlNumLockFlag());
  EXPECT_EQ(BiosShiftState(), 0x20);
  EXPECT_EQ(BiosExtShiftState(), 0x0020);
  EXPECT_EQ(KeyboardFlags3(), 0x10);  // enhanced keyboard
  EXPECT_EQ(KeyboardFlags4(), 0x02);  // Num Lock LED
}

TEST(KeyboardProbes, EachShiftKeyReachesItsProbesOnly) {
  struct Case { ShiftKey key; unsigned downs; uint8_t flags1, flags2, flags3; uint16_t ext; } cases[] = {
      {ShiftKey::kLeftShift, kLS, 0x22, 0x00, 0x10, 0x0022},
      {ShiftKey::kRightShift, kRS, 0x21, 0x00, 0x10, 0x0021},
      {ShiftKey::kLeftCtrl, kC | kLC, 0x24, 0x01, 0x10, 0x0124},
      {ShiftKey::kRightCtrl, kC | kRC, 0x24, 0x00, 0x14, 0x0424},
      {ShiftKey::kLeftAlt, kA | kLA, 0x28, 0x02, 0x10, 0x0228},
      {ShiftKey::kRightAlt, kA | kRA, 0x28, 0x00, 0x18, 0x0828},
      {ShiftKey::kSysReq, kSR, 0x20, 0x04, 0x10, 0x8020},
  };
  for (const auto& c : cases) {
    Machine m;
    sim::SetShiftKey(m.pc, c.key, true);
    SCOPED_TRACE(static_cast<int>(c.key));
    EXPECT_EQ(DownProbes(), c.downs);
    EXPECT_EQ(KeyboardFlags1(), c.flags1);
    EXPECT_EQ(KeyboardFlags2(), c.flags2);
    EXPECT_EQ(KeyboardFlags3(), c.flags3);
    EXPECT_EQ(BiosExtShiftState(), c.ext);
    EXPECT_EQ(BiosShiftState(), c.flags1);
    sim::SetShiftKey(m.pc, c.key, false);
    EXPECT_EQ(DownProbes(), 0u);
    EXPECT_EQ(KeyboardFlags1(), 0x20);
  }
}

TEST(KeyboardProbes, CombinedCtrlBitStaysWhileTheOtherSideIsHeld) {
  Machine m;
  sim::SetShiftKey(m.pc, ShiftKey::kLeftCtrl, true);
  sim::SetShiftKey(m.pc, ShiftKey::kRightCtrl, true);
  sim::SetShiftKey(m.pc, ShiftKey::kLeftCtrl, false);
  EXPECT_EQ(DownProbes(), kC | kRC);
  sim::SetShiftKey(m.pc, ShiftKey::kRightCtrl, false);
  EXPECT_EQ(DownProbes(), 0u);
}

TEST(KeyboardProbes, LocksFollowTheirBitsAndLeds) {
  Machine m;
  sim::ToggleLock(m.pc, sim::LockKey::kNumLock);
  sim::ToggleLock(m.pc, sim::LockKey::kCapsLock);
  EXPECT_FALSE(NumLockOn());
  EXPECT_TRUE(CapsLockOn());
  EXPECT_EQ(KeyboardFlags1(), 0x40);
  EXPECT_EQ(KeyboardFlags4(), 0x04);
  sim::ToggleLock(m.pc, sim::LockKey::kScrollLock);
  EXPECT_TRUE(ScrollLockOn());
  EXPECT_EQ(KeyboardFlags1(), 0x50);
  EXPECT_EQ(KeyboardFlags4(), 0x05);
  m.pc.Write8(0x471, 0x80);
  EXPECT_TRUE(CtrlNumLockFlag());
}

TEST(KeyboardProbes, SetInsertStateChangesBitSevenOnly) {
  struct Case { uint8_t before; bool on; uint8_t after; } cases[] = {
      {0xA0, false, 0x20}, {0x20, true, 0xA0}, {0xA0, true, 0xA0}, {0x20, false, 0x20},
      {0xFF, false, 0x7F}, {0x00, true, 0x80},
  };
  for (const auto& c : cases) {
    Machine m;
    m.pc.Write8(0x417, c.before);
    SetInsertState(c.on);
    EXPECT_EQ(m.pc.Read8(0x417), c.after) << int(c.before) << " " << c.on;
    EXPECT_EQ(InsertOn(), c.on);
  }
}

TEST(KeyboardProbes, KeyboardInterruptCannotComeBetweenInsertReadAndWrite) {
  // Left Shift is pressed right after the probe reads the flags; had the
  // write not been held together with the read, it would undo the press.
  for (bool on : {true, false}) {
    Machine m;
    m.pc.Write8(0x417, on ? 0x20 : 0xA0);
    m.pc.interruptAfterRead = [&m] { sim::SetShiftKey(m.pc, ShiftKey::kLeftShift, true); };
    SetInsertState(on);
    EXPECT_FALSE(m.pc.interruptAfterRead);
    EXPECT_FALSE(m.pc.HardwareInterruptsHeld());
    EXPECT_EQ(m.pc.Read8(0x417), on ? 0xA2 : 0x22);
  }
}

TEST(KeyboardProbes, KeyWaitingProbesLookWithoutTakingTheKey) {
  Machine m;
  EXPECT_EQ(KeyBufferHead(), KeyBufferTail());
  EXPECT_EQ(KeyBufferHead(), 0x1E);
  EXPECT_FALSE(BiosKeyWaiting());
  EXPECT_FALSE(BiosExtKeyWaiting());
  EXPECT_FALSE(DosKeyWaiting());
  m.pc.PushKey(sim::KeyForChar('a'));
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(BiosKeyWaiting());
    EXPECT_TRUE(BiosExtKeyWaiting());
    EXPECT_TRUE(DosKeyWaiting());
  }
  EXPECT_EQ(KeyBufferHead(), 0x1E);
  EXPECT_EQ(KeyBufferTail(), 0x20);
  EXPECT_EQ(m.pc.PopKey(), sim::KeyForChar('a'));
  EXPECT_FALSE(BiosKeyWaiting());
  EXPECT_EQ(KeyBufferHead(), 0x20);
}

TEST(KeyboardProbes, ExtendedOnlyKeyIsSeenByFunction11hOnly) {
  Machine m;
  m.pc.PushKey(sim::key::kF11);
  EXPECT_TRUE(BiosExtKeyWaiting());
  EXPECT_EQ(KeyBufferTail(), 0x20);
  EXPECT_FALSE(BiosKeyWaiting());  // the old function does not know F11
}

}  // namespace
