// CALIB.EXE's common ground: machine work inline and without a gate, texts
// as cells made once, the frame every page shares and the one keyboard poll
// of a cycle. Each page it models lives in a file of its own (page_*.cpp)
// and is listed in main.cpp.
#pragma once

#include "platform/dos/dos.h"

namespace calib {

const uint16_t kScreen = 0xB800;
// The attributes of the screen at the start, as VELKOR.EXE takes them.
extern uint8_t high, low;
// Page E's base: 'b', 'o', 'd' or 'h'.
extern uint8_t base;
// DOS's version, major * 100 + minor.
extern uint16_t dosVersion;

inline uint8_t Peek8(uint16_t segment, uint16_t offset) {
  uint8_t v;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(v) : "r"(segment), "r"(uint32_t(offset)) : "memory");
  return v;
}
inline uint16_t Peek16(uint16_t segment, uint16_t offset) {
  uint16_t v;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %0" : "=r"(v) : "r"(segment), "r"(uint32_t(offset)) : "memory");
  return v;
}

struct Answer {
  uint16_t ax, bx, cx, dx, es, flags;
};

// Interrupt N with AX, BX, DX and CX as given and every other register
// zero, DS and ES included, as VELKOR loads them; with OwnDs, DS stays our
// own (a record DOS fills at DS:DX, as VELKOR's scratch area).
template <uint8_t N, bool OwnDs = false>
inline __attribute__((always_inline)) Answer Int(uint16_t ax, uint16_t bx = 0, uint16_t dx = 0, uint16_t cx = 0) {
  Answer a;
  uint16_t es, flags;
  asm volatile(
      "pushw %%ds\n\t"
      "pushl %%ebp\n\t"
      "xorw %%bp, %%bp\n\t"
      "xorw %%si, %%si\n\t"
      "xorw %%di, %%di\n\t"
      ".if %c[own] == 0\n\t"
      "movw %%si, %%ds\n\t"
      ".endif\n\t"
      "movw %%si, %%es\n\t"
      "int %[n]\n\t"
      "pushfw\n\t"
      "popw %%di\n\t"
      "popl %%ebp\n\t"
      "popw %%ds\n\t"
      "movw %%es, %%si\n\t"
      "pushw %%ds\n\t"
      "popw %%es"
      : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "=S"(es), "=D"(flags)
      : [n] "i"(N), [own] "i"(OwnDs ? 1 : 0)
      : "memory", "cc");
  a.ax = ax;
  a.bx = bx;
  a.cx = cx;
  a.dx = dx;
  a.es = es;
  a.flags = flags;
  return a;
}

// The fourth printer word names the extended BIOS data area: 15h C0h's
// feature bit, else the segment right above 12h's memory (pages E, F, G).
inline bool Ebda() {
  Answer c = Int<0x15>(0xC000);
  if (!(c.flags & 1) && (c.ax >> 8) == 0 && (c.es | c.bx) != 0 && Peek16(c.es, c.bx) >= 4 &&
      (Peek8(c.es, static_cast<uint16_t>(c.bx + 5)) & 0x04))
    return true;
  uint16_t kb = Int<0x12>(0).ax;
  return kb < 640 && Peek16(0, 0x040E) == static_cast<uint16_t>(kb * 64u);
}

// A text as cells in one attribute, made once.
struct Cells {
  uint8_t len;
  uint16_t cell[25];
};

void Make(Cells& c, const char* s, uint8_t attribute);

// The redraw's one store: REP MOVSW of a field's cells to its place.
inline void Put(uint16_t at, const uint16_t* cells, uint16_t n) {
  asm volatile(
      "pushw %%es\n\t"
      "movw %w3, %%es\n\t"
      "rep movsw\n\t"
      "popw %%es"
      : "+S"(cells), "+D"(at), "+c"(n)
      : "r"(kScreen)
      : "memory");
}
inline void Put(uint16_t at, const Cells& c) { Put(at, c.cell, c.len); }

inline uint16_t At(uint8_t column, uint8_t row) { return static_cast<uint16_t>(((row - 1) * 80 + column - 1) * 2); }

// Furniture, drawn once: one cell at a time is fast enough.
void Text(uint8_t column, uint8_t row, uint8_t attribute, const char* s);
void Run(uint8_t column, uint8_t row, uint8_t attribute, uint8_t ch, uint8_t n);
void Clear(uint8_t fromRow, uint8_t attribute);
void TitleBar();
// A page's frame, title and key help; a table page's rule and column heads
// (the usual three unless heads names others).
void Frame(const char* title, bool table, uint8_t helpColumn, const char* help, const char* const* heads = 0);

// 0 when no key waits, else the key (Escape 1Bh, letters upper case, an
// extended key 100h plus its scan code).
const uint16_t kHome = 0x147;
uint16_t Poll();

// A count of at most two digits, as cells (one buffer, overwritten).
const Cells& Number(uint8_t v);

// A character as a cell in the high attribute.
inline uint16_t Cell(uint8_t ch) { return static_cast<uint16_t>(ch | high << 8); }

// Building a list page's field in high intensity: blanks up to a width,
// a word as four hex digits and its h, a text behind what is there.
inline void Pad(Cells& c, uint8_t width) {
  while (c.len < width) c.cell[c.len++] = Cell(' ');
}
inline void Hex(Cells& c, uint16_t v) {
  for (int8_t shift = 12; shift >= 0; shift = static_cast<int8_t>(shift - 4))
    c.cell[c.len++] = Cell(static_cast<uint8_t>("0123456789ABCDEF"[(v >> shift) & 15]));
  c.cell[c.len++] = Cell('h');
}
inline void Add(Cells& c, const char* s) {
  while (*s) c.cell[c.len++] = Cell(static_cast<uint8_t>(*s++));
}
// v in decimal as cells in the high attribute from to on, fill in front up
// to width; returns how many.
uint8_t Decimal(uint16_t* to, uint32_t v, uint8_t width = 1, uint8_t fill = '0');

// Where DOS writes its country record (function 3800h, DS:DX).
extern uint8_t scratch[64];

// A value in the chosen base, as pages C, E and F show it: its digits, the
// base letter and blanks to 17 characters. Only the digits change from one
// value to the next: the letter, the blanks and the decimal form's leading
// zeros are set by Fit, for a byte or a word, whenever the base changes.
struct InBase {
  Cells c;
  uint8_t digits;  // written per value, ending at cell[end]
  uint8_t end;
  uint8_t bits;    // 1, 3 or 4; 0 for decimal
};
void Fit(InBase& f, bool word);
const Cells& Format(InBase& f, uint16_t v);
// B, O, D or H as the base; true when the key is one of them.
bool BaseKey(uint16_t key);

// A table row (1 to 15): label, result and source at their columns.
void Row(uint8_t row, const Cells& label, const Cells& result, const Cells& source);

// A modelled page: Open draws what never changes and makes its cells, Cycle
// is one cycle's machine work, Key takes a key other than Escape (may be 0).
struct Page {
  char letter;
  void (*open)();
  void (*cycle)();
  void (*key)(uint16_t key);
};

}  // namespace calib
