// Binary digit cells and the bit panels of pages G and H, shared by the
// pages that show bits (G, H, N).
#pragma once

#include "bench/calib/calib.h"

namespace calib {

// The four digit cells of each nibble, in high intensity, made once.
extern uint16_t nibbles[16][4];
void MakeNibbles();

// A byte as eight digit cells at to: two 8-byte copies.
inline void Binary(uint16_t* to, uint8_t v) {
  __builtin_memcpy(to, nibbles[v >> 4], 8);
  __builtin_memcpy(to + 4, nibbles[v & 15], 8);
}

// One bit panel under the digits at screen column x: the marker row, the
// bar line and the eight label rows, each a run of cells made when the bit
// cursor k (1 to 8) is set; the marker and the marked label stand in their
// row's run.
struct Panel {
  uint8_t x;
  const char* const* labels;
  uint16_t marker[8], bars[8];
  uint8_t len[8];
  uint16_t row[8][40];
};
void MakePanel(Panel& p, uint8_t x, const char* const* labels, uint8_t k);
// Its ten runs, one block move each.
void DrawPanel(const Panel& p);

// The bit cursor of the panels, 1 at a page's opening; the cursor keys
// move it as VELKOR's page cycle does. True when it moved.
extern uint8_t bitCursor;
bool MoveBitCursor(uint16_t key);

}  // namespace calib
