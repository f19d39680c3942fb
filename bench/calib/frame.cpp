// CALIB.EXE's frame, keyboard poll and cells, shared by its pages.
#include "bench/calib/calib.h"

namespace calib {

uint8_t high, low;
uint8_t base = 'd';
uint16_t dosVersion;

void Make(Cells& c, const char* s, uint8_t attribute) {
  c.len = 0;
  while (s[c.len]) {
    c.cell[c.len] = static_cast<uint16_t>(static_cast<uint8_t>(s[c.len]) | attribute << 8);
    ++c.len;
  }
}

void Text(uint8_t column, uint8_t row, uint8_t attribute, const char* s) {
  for (uint16_t at = At(column, row); *s; ++s, at += 2) {
    uint16_t cell = static_cast<uint16_t>(static_cast<uint8_t>(*s) | attribute << 8);
    Put(at, &cell, 1);
  }
}

void Run(uint8_t column, uint8_t row, uint8_t attribute, uint8_t ch, uint8_t n) {
  uint16_t cell = static_cast<uint16_t>(ch | attribute << 8);
  for (uint16_t at = At(column, row); n > 0; --n, at += 2) Put(at, &cell, 1);
}

void Clear(uint8_t fromRow, uint8_t attribute) {
  for (uint8_t row = fromRow; row <= 25; ++row) Run(1, row, attribute, ' ', 80);
}

void TitleBar() {
  Clear(1, high);
  Run(1, 1, high, 0xC9, 1);
  Run(2, 1, high, 0xCD, 78);
  Run(80, 1, high, 0xBB, 1);
  Run(1, 2, high, 0xBA, 1);
  Text(15, 2, low, "VELKOR  V 2.02");
  Run(80, 2, high, 0xBA, 1);
  Run(1, 3, high, 0xC8, 1);
  Run(2, 3, high, 0xCD, 78);
  Run(80, 3, high, 0xBC, 1);
}

void Frame(const char* title, bool table, uint8_t helpColumn, const char* help, const char* const* heads) {
  Clear(4, high);
  Run(3, 4, low, 0xC9, 1);
  Run(4, 4, low, 0xCD, 74);
  Run(78, 4, low, 0xBB, 1);
  for (uint8_t row = 5; row < 24; ++row) {
    Run(3, row, low, 0xBA, 1);
    Run(78, row, low, 0xBA, 1);
  }
  Run(3, 24, low, 0xC8, 1);
  Run(4, 24, low, 0xCD, 74);
  Run(78, 24, low, 0xBC, 1);
  Run(3, 6, low, 0xCC, 1);
  Run(4, 6, low, 0xCD, 74);
  Run(78, 6, low, 0xB9, 1);
  if (table) {
    Run(3, 8, low, 0xC7, 1);
    Run(4, 8, low, 0xC4, 74);
    Run(78, 8, low, 0xB6, 1);
  }
  uint8_t n = 0;
  while (title[n]) ++n;
  Text(static_cast<uint8_t>(40 - n / 2), 5, high, title);
  if (table) {
    static const char* const kStandard[3] = {"Erklärung / Bedeutung:", "Ergebnis:", "Quelle:"};
    if (!heads) heads = kStandard;
    Text(5, 7, high, heads[0]);
    Text(35, 7, high, heads[1]);
    Text(60, 7, high, heads[2]);
  }
  Text(helpColumn, 25, high, help);
}

uint16_t Poll() {
  if (Int<0x16>(0x0100).flags & 0x40) return 0;
  uint16_t ax = Int<0x16>(0x0000).ax;
  uint8_t ch = static_cast<uint8_t>(ax);
  if (ch == 0) return static_cast<uint16_t>(0x100 | ax >> 8);
  return (ch >= 'a' && ch <= 'z') ? static_cast<uint8_t>(ch - 0x20) : ch;
}

Cells number;
const Cells& Number(uint8_t v) {
  number.len = 0;
  if (v >= 10) number.cell[number.len++] = static_cast<uint16_t>(('0' + v / 10) | high << 8);
  number.cell[number.len++] = static_cast<uint16_t>(('0' + v % 10) | high << 8);
  return number;
}

uint8_t scratch[64];

uint8_t Decimal(uint16_t* to, uint32_t v, uint8_t width, uint8_t fill) {
  uint16_t digits[10];
  uint8_t n = 0;
  do {
    digits[9 - n++] = Cell(static_cast<uint8_t>('0' + v % 10u));
    v /= 10u;
  } while (v != 0);
  uint8_t pad = 0;
  for (; pad + n < width; ++pad) to[pad] = Cell(fill);
  __builtin_memcpy(to + pad, digits + 10 - n, n * 2u);
  return static_cast<uint8_t>(pad + n);
}

void Fit(InBase& f, bool word) {
  uint8_t count;
  switch (base) {
    case 'b': f.bits = 1; count = word ? 16 : 8; break;
    case 'o': f.bits = 3; count = word ? 6 : 3; break;
    case 'h': f.bits = 4; count = word ? 4 : 2; break;
    default: f.bits = 0; count = 6; break;
  }
  // Decimal always shows six digits: a byte's first three and a word's first
  // are zeros.
  f.end = count;
  f.digits = f.bits ? count : word ? 5 : 3;
  for (uint8_t i = 0; i < 17; ++i) f.c.cell[i] = static_cast<uint16_t>((i < count ? '0' : ' ') | high << 8);
  f.c.cell[count] = static_cast<uint16_t>(base | high << 8);
  f.c.len = 17;
}

const Cells& Format(InBase& f, uint16_t v) {
  uint16_t* c = f.c.cell + f.end;
  uint16_t h = static_cast<uint16_t>(high << 8);
  if (f.bits) {
    uint16_t mask = static_cast<uint16_t>((1u << f.bits) - 1u);
    for (uint8_t i = f.digits; i > 0; --i, v = static_cast<uint16_t>(v >> f.bits))
      *--c = static_cast<uint16_t>("0123456789ABCDEF"[v & mask] | h);
  } else {
    for (uint8_t i = f.digits; i > 0; --i, v = static_cast<uint16_t>(v / 10u))
      *--c = static_cast<uint16_t>(('0' + v % 10u) | h);
  }
  return f.c;
}

bool BaseKey(uint16_t key) {
  if (key != 'B' && key != 'O' && key != 'D' && key != 'H') return false;
  base = static_cast<uint8_t>(key + 0x20);
  return true;
}

void Row(uint8_t row, const Cells& label, const Cells& result, const Cells& source) {
  uint16_t at = At(5, static_cast<uint8_t>(row + 8));
  Put(at, label);
  Put(at + 60, result);
  Put(at + 110, source);
}

}  // namespace calib
