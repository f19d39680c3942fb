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

// The key that types a code page 437 character (with Ctrl for 00h..1Fh:
// 00h is Ctrl+2, never the 0000h that Ctrl-Break leaves in the buffer).
uint16_t KeyForChar(uint8_t ch);
// The word for Ctrl with a character key (Ctrl+A is 1E01h, Ctrl+\ 2B1Ch);
// 0 where the BIOS gives none (Ctrl+1).
uint16_t CtrlKeyForChar(uint8_t ch);

// The keys that type no character, and those whose code changes with the
// shift keys in ways KeyForChar does not know.
enum class NamedKey : uint8_t {
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown, kInsert, kDelete,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kEscape, kEnter, kTab, kBackspace,
};
const int kNamedKeyCount = static_cast<int>(NamedKey::kBackspace) + 1;

// Shift, Ctrl and Alt held with a key.
struct KeyModifiers {
  bool shift = false, ctrl = false, alt = false;
};

// The word an enhanced keyboard's BIOS stores for a named key with the
// shift keys held (Alt before Ctrl before Shift, as the BIOS decides);
// the grey keys in their standard form (Home is 4700h, not 47E0h).
uint16_t KeyWord(NamedKey key, KeyModifiers held);
// The word for Alt with a character key: character 0 and the key's scan
// code (Alt+A is 1E00h, Alt+1 is 7800h); 0 where the BIOS gives none.
uint16_t AltKeyForChar(uint8_t ch);

}  // namespace sim
