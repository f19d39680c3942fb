// The keyboard BIOS: the buffer in the BIOS data area and interrupt 16h.
#include "platform/simulated/pc.h"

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

}  // namespace

void InstallKeyboardBios(Pc& pc) {
  pc.Store16(0x41A, 0x1E);
  pc.Store16(0x41C, 0x1E);
  pc.Store16(0x480, 0x1E);
  pc.Store16(0x482, 0x3E);
  pc.Store8(0x417, 0x20);  // Num Lock on, as most BIOSes start
  pc.Store8(0x496, 0x10);  // enhanced keyboard
  pc.Store8(0x497, 0x02);  // Num Lock LED

  pc.HookInterrupt(0x16, [&pc](Registers& r) {
    uint8_t fn = r.AH();
    bool extended = fn == 0x10 || fn == 0x11;
    switch (fn) {
      case 0x00:
      case 0x10:
        for (;;) {
          while (!pc.KeyBufferEmpty() && !extended && IsExtendedOnly(pc.PeekKey())) pc.PopKey();
          if (!pc.KeyBufferEmpty()) break;
          if (pc.breakRequested) {
            r.ax = 0x0000;  // what Ctrl-Break leaves in the buffer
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
        r.ax = ExtendedShiftState(pc);
        break;
      default:
        break;
    }
  });
}

}  // namespace sim
