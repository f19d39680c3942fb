// The keyboard BIOS: the buffer in the BIOS data area and interrupt 16h.
#include "platform/simulated/keyboard.h"

namespace sim {
namespace {

// Extended shift state (function 12h): AL as 0417h, AH from 0418h and 0496h.
uint16_t ExtendedShiftState(Pc& pc) {
  uint8_t f1 = pc.Read8(0x417), f2 = pc.Read8(0x418), f3 = pc.Read8(0x496);
  uint8_t ah = static_cast<uint8_t>((f2 & 0x73) | (f3 & 0x0C) | ((f2 & 0x04) << 5));
  return static_cast<uint16_t>((ah << 8) | f1);
}

// Functions 00h and 01h hide the keys that only the extended functions give.
bool IsExtendedOnly(uint16_t key) {
  uint8_t scan = static_cast<uint8_t>(key >> 8), ch = static_cast<uint8_t>(key);
  return scan == 0x85 || scan == 0x86 || ch == 0xE0;
}

uint16_t Standardise(uint16_t key) {
  if (static_cast<uint8_t>(key) == 0xE0 && (key >> 8) != 0) return static_cast<uint16_t>(key & 0xFF00);
  return key;
}

// Where a key is recorded: its own bit, and the combined bit of 0417h that
// Ctrl and Alt have for both sides.
struct ShiftBits {
  uint32_t address;
  uint8_t mask;
  uint8_t combined;  // in 0417h, 0 for none
};
ShiftBits BitsOf(ShiftKey key) {
  switch (key) {
    case ShiftKey::kLeftShift: return {0x417, 0x02, 0};
    case ShiftKey::kRightShift: return {0x417, 0x01, 0};
    case ShiftKey::kLeftCtrl: return {0x418, 0x01, 0x04};
    case ShiftKey::kRightCtrl: return {0x496, 0x04, 0x04};
    case ShiftKey::kLeftAlt: return {0x418, 0x02, 0x08};
    case ShiftKey::kRightAlt: return {0x496, 0x08, 0x08};
    case ShiftKey::kSysReq: return {0x418, 0x04, 0};
  }
  return {0x417, 0, 0};
}

// The keyboard the machine has decides which keys and bytes there are: only
// the enhanced keyboard has right Ctrl and Alt and keeps their side bits
// (0418h bits 0 and 1, 0496h); the XT keyboard has no SysReq key and no LEDs.
KeyboardKind KindOf(Pc& pc) { return static_cast<KeyboardKind>(pc.profile().keyboard.kind); }

ShiftBits BitsOn(Pc& pc, ShiftKey key) {
  ShiftBits b = BitsOf(key);
  if (KindOf(pc) == KeyboardKind::kEnhanced) return b;
  if (key == ShiftKey::kSysReq) return KindOf(pc) == KeyboardKind::kAt ? b : ShiftBits{0x417, 0, 0};
  if (b.combined != 0) return {0x417, b.combined, 0};  // one Ctrl, one Alt
  return b;
}

void SetBits(Pc& pc, uint32_t address, uint8_t mask, bool on) {
  uint8_t v = pc.Read8(address);
  pc.Write8(address, static_cast<uint8_t>(on ? (v | mask) : (v & ~mask)));
}

}  // namespace

void SetShiftKey(Pc& pc, ShiftKey key, bool down) {
  ShiftBits b = BitsOn(pc, key);
  if (b.mask == 0) return;  // a key this keyboard does not have
  SetBits(pc, b.address, b.mask, down);
  if (b.combined == 0) return;
  bool left = (pc.Read8(0x418) & (b.combined >> 2)) != 0;   // 01h Ctrl, 02h Alt
  bool right = (pc.Read8(0x496) & b.combined) != 0;         // 04h Ctrl, 08h Alt
  SetBits(pc, 0x417, b.combined, left || right);
}

bool ShiftKeyDown(Pc& pc, ShiftKey key) {
  ShiftBits b = BitsOn(pc, key);
  return (pc.Read8(b.address) & b.mask) != 0;
}

void ToggleLock(Pc& pc, LockKey key) {
  // 0417h bits 4, 5, 6; the LEDs of 0497h bits 0, 1, 2 in the same order.
  int n = key == LockKey::kScrollLock ? 0 : key == LockKey::kNumLock ? 1 : 2;
  uint8_t flag = static_cast<uint8_t>(0x10 << n), led = static_cast<uint8_t>(0x01 << n);
  bool on = (pc.Read8(0x417) & flag) == 0;
  SetBits(pc, 0x417, flag, on);
  if (KindOf(pc) != KeyboardKind::kXt) SetBits(pc, 0x497, led, on);
}

bool LockOn(Pc& pc, LockKey key) {
  int n = key == LockKey::kScrollLock ? 0 : key == LockKey::kNumLock ? 1 : 2;
  return (pc.Read8(0x417) & (0x10 << n)) != 0;
}

void SetLock(Pc& pc, LockKey key, bool on) {
  if (LockOn(pc, key) != on) ToggleLock(pc, key);
}

void SetLockKeyDown(Pc& pc, LockKey key, bool down) {
  // 0418h bits 4, 5, 6: Scroll Lock, Num Lock, Caps Lock held.
  int n = key == LockKey::kScrollLock ? 0 : key == LockKey::kNumLock ? 1 : 2;
  SetBits(pc, 0x418, static_cast<uint8_t>(0x10 << n), down);
}

void SetInsertKeyDown(Pc& pc, bool down) { SetBits(pc, 0x418, 0x80, down); }

void KeyQueue::Deliver(Pc& pc) {
  while (!keys_.empty()) {
    const Entry& e = keys_.front();
    if (!pc.PushKey(e.code)) return;
    if (e.togglesInsert) pc.Write8(0x417, static_cast<uint8_t>(pc.Read8(0x417) ^ 0x80));
    keys_.pop_front();
  }
}

void InstallKeyboardBios(Pc& pc) {
  pc.Store16(0x41A, 0x1E);
  pc.Store16(0x41C, 0x1E);
  pc.Store16(0x480, 0x1E);
  pc.Store16(0x482, 0x3E);
  const KeyboardProfile& k = pc.profile().keyboard;
  pc.Store8(0x417, k.numLock ? 0x20 : 0x00);  // most BIOSes start with Num Lock on
  // An enhanced keyboard sets bit 4 of 0496h; an AT keyboard leaves the
  // acknowledge bit 4 of 0497h set; an XT BIOS keeps neither byte.
  pc.Store8(0x496, k.kind == 2 ? 0x10 : 0x00);
  uint8_t leds = k.kind != 0 && k.numLock ? 0x02 : 0x00;
  uint8_t acknowledge = k.kind == 1 || (k.kind == 2 && k.acknowledged) ? 0x10 : 0x00;
  pc.Store8(0x497, static_cast<uint8_t>(leds | acknowledge));

  pc.HookInterrupt(0x16, [&pc](Registers& r) {
    uint8_t fn = r.AH();
    bool extended = fn == 0x10 || fn == 0x11;
    // A BIOS older than the enhanced keyboard has no functions 10h to 12h:
    // the registers and the caller's flags come back as they were.
    if (fn >= 0x10 && fn <= 0x12 && !pc.profile().keyboard.extendedFunctions) return;
    switch (fn) {
      case 0x00:
      case 0x10:
        for (uint64_t breaks = pc.ctrlBreaks;;) {
          while (!pc.KeyBufferEmpty() && !extended && IsExtendedOnly(pc.PeekKey())) pc.PopKey();
          if (!pc.KeyBufferEmpty()) break;
          if (pc.ctrlBreaks != breaks) {
            r.ax = 0x0000;  // Ctrl-Break into a buffer that took no key (its pointers broken)
            return;
          }
          ++pc.keyPolls;
          pc.Idle(IdleKind::KeyPoll);
        }
        r.ax = extended ? pc.PopKey() : Standardise(pc.PopKey());
        break;
      case 0x01:
      case 0x11: {
        ++pc.keyPolls;
        while (!pc.KeyBufferEmpty() && !extended && IsExtendedOnly(pc.PeekKey())) pc.PopKey();
        if (pc.KeyBufferEmpty()) {
          // Keys that come in while the program idles are seen by its next poll.
          pc.Idle(IdleKind::KeyPoll);
          r.flags |= Registers::kZeroFlag;
        } else {
          r.ax = extended ? pc.PeekKey() : Standardise(pc.PeekKey());
          r.flags &= static_cast<uint16_t>(~Registers::kZeroFlag);
        }
        break;
      }
      case 0x02:
        r.SetAL(pc.Read8(0x417));
        break;
      case 0x12:
        if (pc.profile().keyboard.extShift == ExtShiftForm::kFlags2)
          r.ax = static_cast<uint16_t>((pc.Read8(0x418) << 8) | pc.Read8(0x417));  // DOSBox: 0418h whole
        else
          r.ax = ExtendedShiftState(pc);
        break;
      default:
        break;
    }
  });
}

}  // namespace sim
