// Binary digits and the bit panels, made once for pages G, H and N.
#include "bench/calib/bits.h"

namespace calib {

uint16_t nibbles[16][4];

void MakeNibbles() {
  for (uint8_t v = 0; v < 16; ++v)
    for (uint8_t i = 0; i < 4; ++i) nibbles[v][i] = static_cast<uint16_t>(('0' + ((v >> (3 - i)) & 1)) | high << 8);
}

namespace {
const uint8_t kMarker = 31, kBar = 179, kCorner = 192, kLine = 196;
const uint8_t kMarkerRow = 9, kBarRow = 14;  // screen rows
}  // namespace

void MakePanel(Panel& p, uint8_t x, const char* const* labels, uint8_t k) {
  p.x = x;
  p.labels = labels;
  uint16_t normal = static_cast<uint16_t>(high << 8), cursor = static_cast<uint16_t>(low << 8);
  for (uint8_t i = 0; i < 8; ++i) {
    p.marker[i] = static_cast<uint16_t>(normal | ' ');
    p.bars[i] = static_cast<uint16_t>(normal | kBar);
  }
  p.marker[8 - k] = static_cast<uint16_t>(cursor | kMarker);
  for (uint8_t q = 1; q <= 8; ++q) {
    uint16_t* c = p.row[q - 1];
    uint8_t n = 0;
    while (n < 8 - q) c[n++] = static_cast<uint16_t>(normal | kBar);
    c[n++] = static_cast<uint16_t>(normal | kCorner);
    c[n++] = static_cast<uint16_t>(normal | kLine);
    uint16_t a = q == k ? cursor : normal;
    c[n++] = static_cast<uint16_t>(a | ' ');
    for (const char* s = labels[q - 1]; *s; ++s) c[n++] = static_cast<uint16_t>(a | static_cast<uint8_t>(*s));
    p.len[q - 1] = n;
  }
}

void DrawPanel(const Panel& p) {
  Put(At(p.x, kMarkerRow), p.marker, 8);
  Put(At(p.x, kBarRow), p.bars, 8);
  for (uint8_t q = 1; q <= 8; ++q) Put(At(p.x, static_cast<uint8_t>(kBarRow + q)), p.row[q - 1], p.len[q - 1]);
}

uint8_t bitCursor = 1;

bool MoveBitCursor(uint16_t key) {
  uint8_t k = bitCursor;
  switch (key) {
    case 0x14B: case 0x150: if (k < 8) ++k; break;
    case 0x14D: case 0x148: if (k > 1) --k; break;
    case 0x147: case 0x151: k = 8; break;
    case 0x14F: case 0x149: k = 1; break;
    default: break;
  }
  if (k == bitCursor) return false;
  bitCursor = k;
  return true;
}

}  // namespace calib
