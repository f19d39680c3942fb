// The escape sequences that terminals send for the keys a PC keyboard has:
// xterm and the terminals that follow it (VTE, tmux, screen, kitty, foot,
// WezTerm, Windows Terminal), rxvt's own forms and the Linux console's.
// The front-end hands them to ncurses, so that no terminfo entry needs to
// know them all.
#pragma once
#include <string>
#include <vector>

#include "platform/simulated/keys.h"

namespace term {

struct KeySequence {
  std::string bytes;
  // A named key with its modifiers, or (when ch is not 0) a character, as
  // the numeric keypad sends it in application mode.
  sim::NamedKey key;
  sim::KeyModifiers held;
  char ch;
};

const std::vector<KeySequence>& KnownSequences();

// The numeric keypad's word for the character its key types with Num Lock
// (keypad 1 is 4F31h, keypad / 352Fh in the standard form); 0 for a
// character that no key of the PC's keypad types.
uint16_t KeypadWord(char32_t ch);

// The word the BIOS buffer gets for a sequence's key (for some the
// front-end switches a latch or the Insert state as well).
uint16_t WordOf(const KeySequence& s);

// The key of a CSI sequence's number and final byte, as xterm and kitty
// use them ("1 A" is up, "3 ~" delete, "13 ~" F3, "1 P" F1); false for
// none.
bool KeyOfCsi(int number, char final, sim::NamedKey* key);

// xterm's modifier parameter: 1 + Shift 1, Alt 2, Ctrl 4 (Meta 8 counts as
// Alt).
sim::KeyModifiers ModifiersOfParameter(int parameter);

}  // namespace term
