// The kitty keyboard protocol's key events: presses, repeats and releases
// of every key, modifier and lock keys included, left and right apart.
// This is the one part of the key decoding that no library does.
#pragma once
#include <cstdint>
#include <string>

#include "platform/simulated/keyboard.h"
#include "platform/simulated/keys.h"

namespace term {

// The flags the front-end asks for: disambiguate, report event types,
// alternate keys, all keys as escape codes, associated text.
const int kKittyFlags = 31;

struct KittyEvent {
  enum class Kind {
    kNone,        // not a key event of the protocol
    kFlags,       // the answer to the query CSI ? u
    kNamed,       // a named key (cursor keys, F1..F12, Escape, Enter ...)
    kText,        // a character key: text is what it types
    kShiftKey,    // Shift, Ctrl or Alt, left or right; SysReq
    kLockKey,     // Caps Lock, Num Lock or Scroll Lock
    kOther,       // a key the PC has no code for (Super, F13, media keys ...)
  } kind = Kind::kNone;
  sim::NamedKey named = sim::NamedKey::kEscape;
  sim::ShiftKey shiftKey = sim::ShiftKey::kLeftShift;
  sim::LockKey lockKey = sim::LockKey::kCapsLock;
  char32_t text = 0;        // kText: the character, shifted as typed
  bool keypad = false;      // kText: typed on the numeric keypad
  bool release = false;     // a repeat counts as a press
  bool press = false;       // the first press, not a repeat
  bool modsKnown = false;   // the event carried the modifier field
  sim::KeyModifiers held;   // Shift, Ctrl, Alt as the event reports them
  bool capsLock = false, numLock = false;
};

// The key beside a keypad digit or point, as the PC's keypad gives it with
// Num Lock off; false for other characters. The 5 has none: key is left
// unset for it.
bool KeypadMove(char32_t ch, sim::NamedKey* key);

// Decodes one CSI sequence: its parameter bytes (between ESC [ and the
// final byte) and its final byte.
KittyEvent DecodeKitty(const std::string& params, char final);

}  // namespace term
