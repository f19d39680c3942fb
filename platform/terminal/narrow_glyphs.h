// Code page 437 on a terminal whose locale is not UTF-8: the frames and
// blocks in the terminal's own line-drawing set, everything else as an
// ASCII stand-in of one column, so the 80 x 25 grid stays exact.
#pragma once
#include <cstdint>

namespace term {

struct NarrowGlyph {
  char acs;    // the line-drawing character's letter (as in acsc), or 0
  char ascii;  // the stand-in, and the fallback where the terminal has no acs
};

NarrowGlyph NarrowGlyphOf(uint8_t c);

}  // namespace term
