#include "screen/format.h"

#include "frame/state.h"
#include "screen/text_basics.h"

namespace {

const char* const kDigits = "0123456789ABCDEF";

// count digits of v in base 2^bits, most significant first.
Text Digits(uint16_t v, uint8_t bits, uint8_t count) {
  Text t;
  t.len = count;
  uint16_t mask = static_cast<uint16_t>((1u << bits) - 1u);
  for (int i = count - 1; i >= 0; --i) {
    t.ch[i] = static_cast<uint8_t>(kDigits[v & mask]);
    v = static_cast<uint16_t>(v >> bits);
  }
  return t;
}

// Each nibble's four binary digits, nibble after nibble: the status pages
// show many bytes in binary on every cycle.
const char* const kNibbleBits = "0000000100100011010001010110011110001001101010111100110111101111";

// The binary digits of count nibbles of v, the highest first.
Text Nibbles(uint16_t v, uint8_t count) {
  Text t;
  t.len = static_cast<uint8_t>(4 * count);
  for (uint8_t* at = t.ch + t.len; at != t.ch; v = static_cast<uint16_t>(v >> 4)) {
    at -= 4;
    __builtin_memcpy(at, kNibbleBits + 4 * (v & 15), 4);
  }
  return t;
}

}  // namespace

Text HexByte(uint8_t v) { return Digits(v, 4, 2); }
Text HexWord(uint16_t v) { return Digits(v, 4, 4); }
Text BinaryByte(uint8_t v) { return Nibbles(v, 2); }
Text BinaryWord(uint16_t v) { return Nibbles(v, 4); }
Text OctalByte(uint8_t v) { return Digits(v, 3, 3); }
Text OctalWord(uint16_t v) { return Digits(v, 3, 6); }

namespace {
// The last decimal digit of v at at; v without it.
__attribute__((always_inline)) inline uint16_t LastDigit(uint8_t* at, uint16_t v) {
  uint16_t rest = static_cast<uint16_t>(v / 10u);
  *at = static_cast<uint8_t>('0' + (v - rest * 10u));
  return rest;
}
}  // namespace

Text FormatInBase(uint16_t value, uint8_t size) {
  // Straight into one text: the digits, the base letter, blanks to 17.
  const uint8_t kWidth = 17;
  bool byte = size == 1;
  uint8_t bits, count;
  switch (DisplayBase) {
    case 'b': bits = 1; count = byte ? 8 : 16; break;
    case 'o': bits = 3; count = byte ? 3 : 6; break;
    case 'h': bits = 4; count = byte ? 2 : 4; break;
    default: bits = 0; count = 6; break;  // decimal, zeros in front to 6
  }
  // A byte shows its low byte; the decimal form always the whole value.
  uint16_t v = (byte && bits) ? static_cast<uint8_t>(value) : value;
  Text t;
  if (bits) {
    uint16_t mask = static_cast<uint16_t>((1u << bits) - 1u);
    for (uint8_t i = count; i > 0; --i, v = static_cast<uint16_t>(v >> bits)) t.ch[i - 1] = static_cast<uint8_t>(kDigits[v & mask]);
  } else {
    // Always six digits: written out, a division each and no loop steps.
    v = LastDigit(t.ch + 5, v);
    v = LastDigit(t.ch + 4, v);
    v = LastDigit(t.ch + 3, v);
    v = LastDigit(t.ch + 2, v);
    v = LastDigit(t.ch + 1, v);
    t.ch[0] = static_cast<uint8_t>('0' + v);
  }
  t.ch[count] = DisplayBase;
  // The blanks as four whole words, whatever their number (two digits, a
  // hexadecimal byte, leave the most): what lies beyond the length is not
  // shown.
  static_assert(kWidth - 2 - 1 <= 16, "the blanks fit the words");
  const uint32_t kBlanks = 0x20202020u;
  uint8_t* blanks = t.ch + count + 1;
  __builtin_memcpy(blanks, &kBlanks, 4);
  __builtin_memcpy(blanks + 4, &kBlanks, 4);
  __builtin_memcpy(blanks + 8, &kBlanks, 4);
  __builtin_memcpy(blanks + 12, &kBlanks, 4);
  t.len = kWidth;
  return t;
}

Text PadRight(const Text& t, uint8_t ch, uint8_t width) {
  Text r(t);
  if (r.len < width) {
    __builtin_memset(r.ch + r.len, ch, width - r.len);
    r.len = width;
  }
  return r;
}

Text PadLeft(const Text& t, uint8_t ch, uint8_t width) {
  if (t.len >= width) return t;
  Text r;
  uint8_t pad = static_cast<uint8_t>(width - t.len);
  __builtin_memset(r.ch, ch, pad);
  __builtin_memcpy(r.ch + pad, t.ch, t.len);
  r.len = width;
  return r;
}

Text TrimTrailing(const Text& t) {
  Text r(t);
  while (r.len > 0 && r.ch[r.len - 1] <= 0x20) --r.len;
  return r;
}

Text TrimBoth(const Text& t) {
  Text r = TrimTrailing(t);
  unsigned lead = 0;
  while (lead < r.len && r.ch[lead] <= 0x20) ++lead;
  r.Delete(1, lead);
  return r;
}

void MoveBlock(const void* source, void* destination, unsigned count) {
  const uint8_t* from = static_cast<const uint8_t*>(source);
  uint8_t* to = static_cast<uint8_t*>(destination);
  if (to < from) {
    for (unsigned i = 0; i < count; ++i) to[i] = from[i];
  } else {
    for (unsigned i = count; i > 0; --i) to[i - 1] = from[i - 1];
  }
}
