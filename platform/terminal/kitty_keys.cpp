#include "platform/terminal/kitty_keys.h"

#include <vector>

#include "platform/terminal/key_sequences.h"

namespace term {
namespace {

// A field of the parameters: numbers separated by ':'; an empty field has
// no numbers, an empty number is 0.
using Field = std::vector<uint32_t>;

bool Split(const std::string& params, std::vector<Field>* fields) {
  fields->assign(1, Field{});
  bool inNumber = false;
  uint32_t n = 0;
  auto endNumber = [&] {
    fields->back().push_back(n);
    n = 0;
    inNumber = false;
  };
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      if (n > 0x10FFFF) return false;
      n = n * 10 + static_cast<uint32_t>(c - '0');
      inNumber = true;
    } else if (c == ':') {
      endNumber();
    } else if (c == ';') {
      if (inNumber || !fields->back().empty()) endNumber();
      fields->push_back(Field{});
    } else {
      return false;
    }
  }
  if (inNumber || !fields->back().empty()) endNumber();
  return true;
}

uint32_t At(const std::vector<Field>& f, size_t field, size_t sub, uint32_t otherwise) {
  if (field >= f.size() || sub >= f[field].size() || f[field][sub] == 0) return otherwise;
  return f[field][sub];
}

struct Functional {
  uint32_t code;
  sim::NamedKey key;
};
const Functional kFunctional[] = {
    {27, sim::NamedKey::kEscape}, {13, sim::NamedKey::kEnter},     {9, sim::NamedKey::kTab},
    {127, sim::NamedKey::kBackspace}, {8, sim::NamedKey::kBackspace},
    // the keypad's own keys, without Num Lock
    {57414, sim::NamedKey::kEnter}, {57417, sim::NamedKey::kLeft},   {57418, sim::NamedKey::kRight},
    {57419, sim::NamedKey::kUp},    {57420, sim::NamedKey::kDown},   {57421, sim::NamedKey::kPageUp},
    {57422, sim::NamedKey::kPageDown}, {57423, sim::NamedKey::kHome}, {57424, sim::NamedKey::kEnd},
    {57425, sim::NamedKey::kInsert}, {57426, sim::NamedKey::kDelete},
};
const struct {
  uint32_t code;
  sim::ShiftKey key;
} kShiftKeys[] = {
    {57441, sim::ShiftKey::kLeftShift}, {57442, sim::ShiftKey::kLeftCtrl},  {57443, sim::ShiftKey::kLeftAlt},
    {57447, sim::ShiftKey::kRightShift}, {57448, sim::ShiftKey::kRightCtrl}, {57449, sim::ShiftKey::kRightAlt},
};
const struct {
  uint32_t code;
  sim::LockKey key;
} kLockKeys[] = {
    {57358, sim::LockKey::kCapsLock}, {57359, sim::LockKey::kScrollLock}, {57360, sim::LockKey::kNumLock}};

// The keypad's characters with Num Lock (KP_0 .. KP_9, then . / * - + = ,).
const char kKeypadText[] = "0123456789./*-+\r=,";

}  // namespace

bool KeypadMove(char32_t ch, sim::NamedKey* key) {
  using sim::NamedKey;
  static const NamedKey kMoves[] = {NamedKey::kInsert, NamedKey::kEnd,  NamedKey::kDown,  NamedKey::kPageDown,
                                    NamedKey::kLeft,   NamedKey::kLeft, NamedKey::kRight, NamedKey::kHome,
                                    NamedKey::kUp,     NamedKey::kPageUp};  // [5] unused
  if (ch == '.') *key = NamedKey::kDelete;
  else if (ch >= '0' && ch <= '9') *key = kMoves[ch - '0'];
  else return false;
  return true;
}

KittyEvent DecodeKitty(const std::string& params, char final) {
  KittyEvent e;
  if (!params.empty() && params[0] == '?') {
    if (final == 'u') e.kind = KittyEvent::Kind::kFlags;
    return e;
  }
  std::vector<Field> f;
  if (!Split(params, &f)) return e;
  // What reaches this decoder has passed the table of known sequences, so
  // a cursor or function key form here carries more than xterm's modifiers
  // (an event type, the lock keys' bits); other finals are not keys.
  if (final != 'u' && final != '~' && !(final >= 'A' && final <= 'S')) return e;

  uint32_t code = At(f, 0, 0, 1);
  uint32_t mods = At(f, 1, 0, 1) - 1;
  uint32_t type = At(f, 1, 1, 1);
  e.modsKnown = f.size() > 1 && !f[1].empty();
  e.release = type == 3;
  e.press = type == 1;
  e.held.shift = (mods & 1) != 0;
  e.held.alt = (mods & 2) != 0;
  e.held.ctrl = (mods & 4) != 0;
  e.capsLock = (mods & 64) != 0;
  e.numLock = (mods & 128) != 0;

  if (final == '~' && code == 27 && At(f, 2, 0, 0) != 0) {
    code = At(f, 2, 0, 0);  // xterm's modifyOtherKeys: CSI 27 ; modifiers ; key ~
  } else if (final != 'u') {
    if (KeyOfCsi(static_cast<int>(code), final, &e.named)) e.kind = KittyEvent::Kind::kNamed;
    else e.kind = KittyEvent::Kind::kOther;
    return e;
  }
  bool otherKeys = final == '~';
  for (const Functional& k : kFunctional)
    if (k.code == code) {
      e.kind = KittyEvent::Kind::kNamed;
      e.named = k.key;
      return e;
    }
  for (const auto& k : kShiftKeys)
    if (k.code == code) {
      e.kind = KittyEvent::Kind::kShiftKey;
      e.shiftKey = k.key;
      return e;
    }
  // SysReq is Alt with Print Screen; its release counts with or without Alt.
  if (code == 57361 && (e.held.alt || e.release)) {
    e.kind = KittyEvent::Kind::kShiftKey;
    e.shiftKey = sim::ShiftKey::kSysReq;
    return e;
  }
  for (const auto& k : kLockKeys)
    if (k.code == code) {
      e.kind = KittyEvent::Kind::kLockKey;
      e.lockKey = k.key;
      return e;
    }
  // The text the key types: the associated text, else the shifted key, else
  // the key itself (upper case with Shift for the letters).
  char32_t text = otherKeys ? 0 : At(f, 2, 0, 0);
  if (code >= 57399 && code <= 57416) {
    e.keypad = true;
    char32_t key = static_cast<unsigned char>(kKeypadText[code - 57399]);
    // A digit or the point without text and without Num Lock: the key beside
    // it, as the PC's keypad gives it then; with a shift key the character.
    if (text == 0 && !e.numLock && !e.held.shift && !e.held.ctrl && !e.held.alt && KeypadMove(key, &e.named)) {
      e.kind = key == '5' ? KittyEvent::Kind::kOther : KittyEvent::Kind::kNamed;
      return e;
    }
    if (text == 0) text = key;
    if (text == '\r') {
      e.kind = KittyEvent::Kind::kNamed;
      e.named = sim::NamedKey::kEnter;
      return e;
    }
  } else if (code >= 57344 && code <= 63743) {
    e.kind = KittyEvent::Kind::kOther;  // the protocol's private keys without a PC code
    return e;
  } else if (text == 0) {
    text = code;
    if (e.held.shift) {
      uint32_t shifted = At(f, 0, 1, 0);
      if (shifted != 0) text = shifted;
      else if (code >= 'a' && code <= 'z') text = code - 32;
    }
  }
  if (text == 0) {
    e.kind = KittyEvent::Kind::kOther;
    return e;
  }
  e.kind = KittyEvent::Kind::kText;
  e.text = text;
  return e;
}

}  // namespace term
