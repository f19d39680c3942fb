#include "platform/terminal/key_sequences.h"

namespace term {
namespace {

using sim::NamedKey;

// The letters of CSI and SS3 forms.
struct Letter {
  char final;
  NamedKey key;
};
const Letter kLetters[] = {
    {'A', NamedKey::kUp},   {'B', NamedKey::kDown}, {'C', NamedKey::kRight}, {'D', NamedKey::kLeft},
    {'H', NamedKey::kHome}, {'F', NamedKey::kEnd},  {'P', NamedKey::kF1},    {'Q', NamedKey::kF2},
    {'R', NamedKey::kF3},   {'S', NamedKey::kF4},
};

// The numbers of the CSI ~ forms (VT220, xterm, rxvt, the Linux console).
struct Tilde {
  int number;
  NamedKey key;
};
const Tilde kTildes[] = {
    {1, NamedKey::kHome},    {2, NamedKey::kInsert},  {3, NamedKey::kDelete},  {4, NamedKey::kEnd},
    {5, NamedKey::kPageUp},  {6, NamedKey::kPageDown}, {7, NamedKey::kHome},   {8, NamedKey::kEnd},
    {11, NamedKey::kF1},     {12, NamedKey::kF2},     {13, NamedKey::kF3},     {14, NamedKey::kF4},
    {15, NamedKey::kF5},     {17, NamedKey::kF6},     {18, NamedKey::kF7},     {19, NamedKey::kF8},
    {20, NamedKey::kF9},     {21, NamedKey::kF10},    {23, NamedKey::kF11},    {24, NamedKey::kF12},
};
// rxvt and the Linux console send Shift+F3 to Shift+F10 as F13 to F20
// (Shift+F1 and Shift+F2 are F11 and F12 there, which cannot be told apart).
const Tilde kShiftedTildes[] = {
    {25, NamedKey::kF3}, {26, NamedKey::kF4}, {28, NamedKey::kF5}, {29, NamedKey::kF6},
    {31, NamedKey::kF7}, {32, NamedKey::kF8}, {33, NamedKey::kF9}, {34, NamedKey::kF10},
};

// The keypad's keys with Num Lock: their characters and scan codes.
struct KeypadKey {
  char ch;
  uint8_t scan;
};
const KeypadKey kKeypadKeys[] = {
    {'7', 0x47}, {'8', 0x48}, {'9', 0x49}, {'-', 0x4A}, {'4', 0x4B}, {'5', 0x4C}, {'6', 0x4D},
    {'+', 0x4E}, {'1', 0x4F}, {'2', 0x50}, {'3', 0x51}, {'0', 0x52}, {'.', 0x53}, {'*', 0x37},
    {'/', 0x35}, {'\r', 0x1C},
};

sim::KeyModifiers Held(bool shift, bool ctrl, bool alt) {
  sim::KeyModifiers m;
  m.shift = shift;
  m.ctrl = ctrl;
  m.alt = alt;
  return m;
}

std::vector<KeySequence> Build() {
  std::vector<KeySequence> all;
  const std::string csi = "\033[", ss3 = "\033O";
  auto add = [&all](const std::string& bytes, NamedKey key, sim::KeyModifiers held) {
    all.push_back({bytes, key, held, 0});
  };
  for (const Letter& l : kLetters) {
    // CSI R alone is left out: it is the cursor position report's final.
    if (l.final != 'R') add(csi + l.final, l.key, {});
    add(ss3 + l.final, l.key, {});
    for (int m = 2; m <= 8; ++m) {
      sim::KeyModifiers held = ModifiersOfParameter(m);
      add(csi + "1;" + std::to_string(m) + l.final, l.key, held);
      add(ss3 + std::to_string(m) + l.final, l.key, held);  // older xterm and konsole
    }
  }
  for (const Tilde& t : kTildes) {
    std::string n = csi + std::to_string(t.number);
    add(n + "~", t.key, {});
    for (int m = 2; m <= 8; ++m) add(n + ";" + std::to_string(m) + "~", t.key, ModifiersOfParameter(m));
    add(n + "$", t.key, Held(true, false, false));  // rxvt
    add(n + "^", t.key, Held(false, true, false));
    add(n + "@", t.key, Held(true, true, false));
  }
  for (const Tilde& t : kShiftedTildes) {
    std::string n = csi + std::to_string(t.number);
    add(n + "~", t.key, Held(true, false, false));
    add(n + "^", t.key, Held(true, true, false));
  }
  // rxvt: Shift with the cursor keys as CSI a to d, Ctrl as SS3 a to d.
  const char kRxvtCursor[] = {'a', 'b', 'c', 'd'};
  const NamedKey kCursor[] = {NamedKey::kUp, NamedKey::kDown, NamedKey::kRight, NamedKey::kLeft};
  for (int i = 0; i < 4; ++i) {
    add(csi + kRxvtCursor[i], kCursor[i], Held(true, false, false));
    add(ss3 + kRxvtCursor[i], kCursor[i], Held(false, true, false));
  }
  // The Linux console's F1 to F5.
  for (int i = 0; i < 5; ++i) add(csi + "[" + static_cast<char>('A' + i), static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + i), {});
  add(csi + "Z", NamedKey::kTab, Held(true, false, false));
  add(ss3 + "M", NamedKey::kEnter, {});
  // The numeric keypad in application mode: SS3 j to y are * + , - . / 0 to 9.
  const char kKeypad[] = "*+,-./0123456789";
  for (int i = 0; kKeypad[i]; ++i) all.push_back({ss3 + static_cast<char>('j' + i), NamedKey::kEnter, {}, kKeypad[i]});
  return all;
}

}  // namespace

const std::vector<KeySequence>& KnownSequences() {
  static const std::vector<KeySequence> all = Build();
  return all;
}

uint16_t KeypadWord(char32_t ch) {
  for (const KeypadKey& k : kKeypadKeys)
    if (static_cast<char32_t>(k.ch) == ch) return static_cast<uint16_t>(k.scan << 8 | static_cast<uint8_t>(k.ch));
  return 0;
}

uint16_t WordOf(const KeySequence& s) {
  if (s.ch == 0) return sim::KeyWord(s.key, s.held);
  uint16_t w = KeypadWord(static_cast<unsigned char>(s.ch));
  return w != 0 ? w : sim::KeyForChar(static_cast<uint8_t>(s.ch));
}

bool KeyOfCsi(int number, char final, NamedKey* key) {
  if (final == '~') {
    for (const Tilde& t : kTildes)
      if (t.number == number) {
        *key = t.key;
        return true;
      }
    return false;
  }
  if (number != 1) return false;
  for (const Letter& l : kLetters)
    if (l.final == final) {
      *key = l.key;
      return true;
    }
  return false;
}

sim::KeyModifiers ModifiersOfParameter(int parameter) {
  int bits = parameter > 0 ? parameter - 1 : 0;
  return Held((bits & 1) != 0, (bits & 4) != 0, (bits & 10) != 0);
}

}  // namespace term
