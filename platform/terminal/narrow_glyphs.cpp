#include "platform/terminal/narrow_glyphs.h"

namespace term {
namespace {

// Stand-ins for 00h..1Fh and 7Fh..FFh ('.' marks those drawn with acs).
const char kLow[] = " @@*.**.*oo*****..|!PS_|.....-..";  // 00h..1Fh
const char kHigh[] =
    "^"                                   // 7Fh
    "CueaaaaceeeiiiAA" "EaAooouuyOUc.YPf"  // 80h..9Fh
    "aiounNao?--?" "?!<>"                     // A0h..AFh
    "................" "................" "................"  // B0h..DFh
    "as.pSsutFOOd8fen" "=...||/~...vn2# ";  // E0h..FFh

struct Acs {
  uint8_t code;
  char acs, ascii;
};
const Acs kAcs[] = {
    {0x04, '`', '*'}, {0x07, '~', '*'}, {0x10, '+', '>'}, {0x11, ',', '<'}, {0x18, '-', '^'},
    {0x19, '.', 'v'}, {0x1A, '+', '>'}, {0x1B, ',', '<'}, {0x1C, 'm', 'L'}, {0x1E, '-', '^'},
    {0x1F, '.', 'v'}, {0x9C, '}', 'L'}, {0xE3, '{', 'p'}, {0xF1, 'g', '+'}, {0xF2, 'z', '>'},
    {0xF3, 'y', '<'}, {0xF8, 'f', 'o'}, {0xF9, '~', '.'}, {0xFA, '~', '.'},
};
// B0h..DFh: shades, single and double lines (doubles drawn single), blocks.
const char kBoxes[] = "aaaxuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl00000";

}  // namespace

NarrowGlyph NarrowGlyphOf(uint8_t c) {
  static_assert(sizeof kLow == 0x20 + 1, "00h..1Fh");
  static_assert(sizeof kHigh == 0x81 + 1, "7Fh..FFh");
  static_assert(sizeof kBoxes == 0x30 + 1, "B0h..DFh");
  if (c >= 0xB0 && c <= 0xDF) {
    char a = kBoxes[c - 0xB0];
    char s = a == 'q' ? '-' : a == 'x' ? '|' : a == 'a' || a == '0' ? '#' : '+';
    return {a, s};
  }
  for (const Acs& a : kAcs)
    if (a.code == c) return {a.acs, a.ascii};
  if (c < 0x20) return {0, kLow[c]};
  if (c >= 0x7F) return {0, kHigh[c - 0x7F]};
  return {0, static_cast<char>(c)};
}

}  // namespace term
