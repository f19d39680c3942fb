// Page V, the VESA BIOS (extended mode): the 4F00h block, its far strings
// over two rows each, the mode list counted, 4F03h.
#include "bench/calib/calib.h"

namespace calib {

// Piece n (0 on) of a text cut at blanks into pieces of at most width, as
// cells blank to the field: page R's long texts too.
void Piece(Cells& c, const uint8_t* t, uint8_t len, uint8_t width, uint8_t n) {
  uint8_t at = 0, take = 0;
  for (;;) {
    while (at < len && t[at] == ' ') ++at;
    uint8_t rest = static_cast<uint8_t>(len - at);
    take = rest;
    if (rest > width) {
      take = width;
      while (take > 0 && t[at + take] != ' ') --take;
      if (take == 0) take = width;
    }
    if (n == 0 || take == 0) break;
    at = static_cast<uint8_t>(at + take);
    --n;
  }
  while (take > 0 && t[at + take - 1] == ' ') --take;
  c.len = 0;
  for (uint8_t i = 0; i < take; ++i) c.cell[c.len++] = Cell(t[at + i]);
  while (c.len < 21) c.cell[c.len++] = Cell(' ');
}

void Wide(Cells& c) {
  while (c.len < 21) c.cell[c.len++] = Cell(' ');
}

namespace {

const char* const kLabelsV[14] = {"VESA-BIOS (VBE):", "VBE-Version:", "OEM-Name:", "", "Fähigkeiten:",
                                  "Video-Speicher:", "Anzahl Videomodi:", "OEM-Software-Revision:", "Hersteller:", "",
                                  "Produkt:", "", "Produkt-Revision:", "Aktueller VBE-Modus:"};
const char* const kSourcesV[14] = {"Funktion 4F00h",   "4F00h-Block +04h", "4F00h-Block +06h", "",
                                   "4F00h-Block +0Ah", "4F00h-Block +12h", "4F00h-Block +0Eh", "4F00h-Block +14h",
                                   "4F00h-Block +16h", "",                 "4F00h-Block +1Ah", "",
                                   "4F00h-Block +1Eh", "Funktion 4F03h"};

struct PageV {
  Cells label[14], source[14];
  Cells present, absent, value;
  InBase byte, word;
  uint8_t block[512];
  uint8_t text[4][42];
  uint8_t textLen[4];
} v;

uint16_t W(unsigned at) { return static_cast<uint16_t>(v.block[at] | v.block[at + 1] << 8); }

void ReadString(uint8_t which, unsigned at) {
  uint16_t offset = W(at), segment = W(at + 2);
  uint8_t n = 0;
  if (offset | segment)
    for (uint32_t o = offset; n < 42 && o <= 0xFFFFu; ++o) {
      uint8_t c = Peek8(segment, static_cast<uint16_t>(o));
      if (!c) break;
      v.text[which][n++] = c;
    }
  v.textLen[which] = n;
}

const Cells& Version(uint16_t x) {
  v.value.len = Decimal(v.value.cell, x >> 8);
  v.value.cell[v.value.len++] = Cell('.');
  v.value.len = static_cast<uint8_t>(v.value.len + Decimal(v.value.cell + v.value.len, x & 0xFF));
  Wide(v.value);
  return v.value;
}

const Cells& Wide17(const Cells& c) {
  v.value = c;
  Wide(v.value);
  return v.value;
}

void FitBase() {
  Fit(v.byte, false);
  Fit(v.word, true);
}

void Open() {
  for (uint8_t i = 0; i < 14; ++i) {
    Make(v.label[i], kLabelsV[i], high);
    Make(v.source[i], kSourcesV[i], high);
  }
  Make(v.present, "vorhanden", high);
  Wide(v.present);
  Make(v.absent, "(nicht vorhanden)", high);
  Wide(v.absent);
  FitBase();
  Frame("V E S A - B I O S", true, 8, " <B>inär     <O>ktal     <D>ezimal     <H>exadezimal     <Escape>");
}

void Cycle() {
  v.block[0] = 'V';
  v.block[1] = 'B';
  v.block[2] = 'E';
  v.block[3] = '2';
  uint16_t ax = 0x4F00, di = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(v.block));
  asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp\n\tcld"
               : "+a"(ax), "+D"(di)
               :
               : "ebx", "ecx", "edx", "esi", "memory", "cc");
  bool present = ax == 0x004F && v.block[0] == 'V' && v.block[1] == 'E' && v.block[2] == 'S' && v.block[3] == 'A';
  if (!present) {
    Row(1, v.label[0], v.absent, v.source[0]);
    return;
  }
  uint16_t version = W(4);
  ReadString(0, 0x06);
  if (version >= 0x0200) {
    ReadString(1, 0x16);
    ReadString(2, 0x1A);
    ReadString(3, 0x1E);
  } else {
    v.textLen[1] = v.textLen[2] = v.textLen[3] = 0;
  }
  uint16_t mo = W(0x0E), ms = W(0x10), modes = 0;
  if (mo | ms)
    for (uint32_t o = mo; modes < 1024 && o + 1 <= 0xFFFFu; o += 2, ++modes)
      if (Peek16(ms, static_cast<uint16_t>(o)) == 0xFFFF) break;
  Answer m = Int<0x10>(0x4F03);
  Cells piece;
  Row(1, v.label[0], v.present, v.source[0]);
  Row(2, v.label[1], Version(version), v.source[1]);
  Piece(piece, v.text[0], v.textLen[0], 21, 0);
  Row(3, v.label[2], piece, v.source[2]);
  Piece(piece, v.text[0], v.textLen[0], 21, 1);
  Row(4, v.label[3], piece, v.source[3]);
  Row(5, v.label[4], Wide17(Format(v.byte, v.block[0x0A])), v.source[4]);
  v.value.len = Decimal(v.value.cell, W(0x12) * 64ul);
  Make(piece, " KB", high);
  for (uint8_t i = 0; i < piece.len; ++i) v.value.cell[v.value.len++] = piece.cell[i];
  Wide(v.value);
  Row(6, v.label[5], v.value, v.source[5]);
  v.value.len = Decimal(v.value.cell, modes);
  Wide(v.value);
  Row(7, v.label[6], v.value, v.source[6]);
  bool two = version >= 0x0200;
  Cells blank;
  blank.len = 0;
  Wide(blank);
  Row(8, v.label[7], two ? Version(W(0x14)) : blank, v.source[7]);
  static const uint8_t kRows[6] = {9, 10, 11, 12, 13, 0};
  for (uint8_t i = 0; kRows[i]; ++i) {
    uint8_t which = static_cast<uint8_t>(1 + i / 2);
    Piece(piece, v.text[which], v.textLen[which], 21, i & 1);
    Row(kRows[i], v.label[kRows[i] - 1], piece, v.source[kRows[i] - 1]);
  }
  Row(14, v.label[13], m.ax == 0x004F ? Wide17(Format(v.word, m.bx)) : blank, v.source[13]);
}

void Key(uint16_t key) {
  if (BaseKey(key)) FitBase();
}

}  // namespace

extern const Page kPageV = {'V', Open, Cycle, Key};

}  // namespace calib
