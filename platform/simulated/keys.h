// PC key codes as the keyboard BIOS stores them: scan code in the high
// byte, character (or 0 for an extended key) in the low byte.
#pragma once
#include <cstdint>

namespace sim {

namespace key {
const uint16_t kEscape = 0x011B, kEnter = 0x1C0D, kBackspace = 0x0E08, kTab = 0x0F09,
               kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00,
               kHome = 0x4700, kEnd = 0x4F00, kPageUp = 0x4900, kPageDown = 0x5100,
               kInsert = 0x5200, kDelete = 0x5300, kCtrlLeft = 0x7300, kCtrlRight = 0x7400,
               kF1 = 0x3B00, kF10 = 0x4400, kF11 = 0x8500, kF12 = 0x8600;
// F1..F10 by number (1..10), F11 and F12.
uint16_t Function(int n);
}  // namespace key

// The key that types a code page 437 character (with Ctrl for 01h..1Ah).
uint16_t KeyForChar(uint8_t ch);

}  // namespace sim
