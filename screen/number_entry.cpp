#include "screen/number_entry.h"

int16_t DigitValue(uint8_t ch) {
  if (ch <= '9') return static_cast<int16_t>(ch - 0x30);
  if (ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 0x20);
  return static_cast<int16_t>(ch - 0x37);
}

// Unsigned arithmetic, so that a product beyond 32 bits wraps instead of
// being undefined.
int32_t IntPower(int16_t base, int16_t n) {
  uint32_t r = 1;
  for (int16_t i = 0; i < n; ++i) r *= static_cast<uint32_t>(static_cast<int32_t>(base));
  return static_cast<int32_t>(r);
}

int32_t ParseInBase(const Text& text, uint8_t base) {
  if (text.Empty() || base == 0) return 0;
  uint32_t total = 0;
  for (unsigned i = 0; i < text.len; ++i) {
    int16_t d = DigitValue(text.ch[i]);
    if (d < 0 || d >= base) return 0;
    total += static_cast<uint32_t>(d) * static_cast<uint32_t>(IntPower(base, static_cast<int16_t>(text.len - 1 - i)));
  }
  return static_cast<int32_t>(total);
}

uint16_t DecimalToWord(const Text& text) {
  unsigned i = 0;
  while (i < text.len && text.ch[i] == ' ') ++i;
  bool negative = false;
  if (i < text.len && (text.ch[i] == '+' || text.ch[i] == '-')) negative = text.ch[i++] == '-';
  if (i == text.len) return 0;
  // Magnitude up to 2^31; anything longer is outside 32 bits and invalid.
  uint32_t value = 0;
  for (; i < text.len; ++i) {
    uint8_t c = text.ch[i];
    if (c < '0' || c > '9') return 0;
    uint32_t d = c - '0';
    if (value > (0x80000000u - d) / 10u) return 0;
    value = value * 10u + d;
  }
  if (!negative && value > 0x7FFFFFFFu) return 0;
  if (!negative && value > 65535u) return 0;
  return static_cast<uint16_t>(negative ? 0u - value : value);
}

void StripLeadingZeros(Text& text) {
  unsigned n = 0;
  while (n < text.len && text.ch[n] == '0') ++n;
  text.Delete(1, n);
}
