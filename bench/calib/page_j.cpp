// The dump viewer J: the address line and sixteen rows of 256 bytes.
#include "bench/calib/calib.h"

namespace calib {
namespace {

// A dump row's cells: the offset, " ║ ", the sixteen bytes in hexadecimal
// (a blank behind each, one more between the halves), "║ " and the bytes as
// characters. The blanks and bars never change: they are made once.
const uint8_t kDumpRow = 74;
const uint8_t kHexAt[16] = {7, 10, 13, 16, 19, 22, 25, 28, 32, 35, 38, 41, 44, 47, 50, 53};
const uint8_t kCharsAt = 58;

struct PageJ {
  uint16_t segment, offset;
  uint8_t bytes[256];
  uint32_t hexHigh[256], hexLow[256];  // each byte value's two digit cells
  uint16_t shown[256];                 // each byte value as a character cell, a dot below 20h
  uint16_t field[5];
  uint16_t row[16][kDumpRow];
} j;

void MakeHex(uint32_t (&pairs)[256], uint8_t attribute) {
  const char kHex[] = "0123456789ABCDEF";
  for (unsigned v = 0; v < 256; ++v)
    pairs[v] = static_cast<uint32_t>(static_cast<uint8_t>(kHex[v >> 4]) | attribute << 8) |
               static_cast<uint32_t>(static_cast<uint8_t>(kHex[v & 15]) | attribute << 8) << 16;
}

void Open() {
  j.segment = 0;
  j.offset = 0;
  MakeHex(j.hexHigh, high);
  MakeHex(j.hexLow, low);
  for (unsigned v = 0; v < 256; ++v) j.shown[v] = static_cast<uint16_t>((v < 0x20 ? '.' : v) | high << 8);
  for (uint8_t k = 0; k < 16; ++k) {
    for (uint8_t i = 0; i < kDumpRow; ++i) j.row[k][i] = static_cast<uint16_t>(' ' | high << 8);
    j.row[k][5] = j.row[k][kCharsAt - 2] = static_cast<uint16_t>(0xBA | high << 8);
  }
  Frame("S P E I C H E R  -  D U M P", false, 6,
        "<S>egment       <O>ffset       <A>bsolut       <Cursor>       <Escape>");
  Text(13, 7, low, "Segment: 0000h       Offset: 0000h       Absolut: 00000h");
}

// Home: the previous segment's first page, as in VELKOR (the bench types it
// so both programs show the ROM: the first page holds vectors VELKOR.EXE
// hooks itself).
void Home() {
  j.offset = 0;
  j.segment = j.segment < 0x1000 ? 0xF000 : static_cast<uint16_t>(j.segment - 0x1000);
}

// A word as four digit cells at field.
inline void Hex4(uint16_t* field, const uint32_t (&pairs)[256], uint16_t v) {
  __builtin_memcpy(field, &pairs[v >> 8], 4);
  __builtin_memcpy(field + 2, &pairs[v & 0xFF], 4);
}

void Cycle() {
  // The address line's three fields.
  uint32_t linear = ((static_cast<uint32_t>(j.segment) << 4) + j.offset) & 0xFFFFFu;
  Hex4(j.field, j.hexLow, j.segment);
  Put(At(22, 7), j.field, 4);
  Hex4(j.field, j.hexLow, j.offset);
  Put(At(42, 7), j.field, 4);
  j.field[0] = static_cast<uint16_t>(j.hexLow[static_cast<uint8_t>(linear >> 16)] >> 16);
  Hex4(j.field + 1, j.hexLow, static_cast<uint16_t>(linear));
  Put(At(63, 7), j.field, 5);
  // The 256 bytes in one string move: a page is 100h-aligned, so it never
  // crosses the segment's end.
  {
    uint16_t from = static_cast<uint16_t>(linear & 0xF), words = 64;
    uint8_t* to = j.bytes;
    asm volatile(
        "movw %w3, %%fs\n\t"
        "rep movsl %%fs:(%%si), %%es:(%%di)"
        : "+S"(from), "+D"(to), "+c"(words)
        : "r"(static_cast<uint16_t>(linear >> 4))
        : "memory");
  }
  // The sixteen rows, a block move each.
  const uint8_t* b = j.bytes;
  uint16_t at = At(4, 8);
  for (uint8_t k = 0; k < 16; ++k, at += 160) {
    uint16_t* row = j.row[k];
    Hex4(row, j.hexHigh, static_cast<uint16_t>(j.offset + 16u * k));
    // Unrolled, so every cell's place is a constant: a byte is a load,
    // two look-ups and two stores.
#pragma GCC unroll 16
    for (uint8_t i = 0; i < 16; ++i) {
      uint8_t v = b[i];
      __builtin_memcpy(row + kHexAt[i], &j.hexHigh[v], 4);
      row[kCharsAt + i] = j.shown[v];
    }
    b += 16;
    Put(at, row, kDumpRow);
  }
}

void Key(uint16_t key) {
  if (key == kHome) Home();
}

}  // namespace

extern const Page kPageJ = {'J', Open, Cycle, Key};

}  // namespace calib
