// Page D, the video adapter: the video BIOS's answers and the video fields
// of the BIOS data area, every result blank to 21 characters.
#include "bench/calib/calib.h"

namespace calib {
namespace {

const uint8_t kWidthD = 21;

const char* const kLabelsD[15] = {
    "Videomodus beim Start:",  "Videomodus aktuell:",      "Videomodus aktuell:",     "Videomodus aktuell:",
    "Aktive Monitorseite:",    "Aktive Monitorseite:",     "Textspalten pro Seite:",  "Textzeilen pro Seite:",
    "Zeichenhöhe in Pixel:",   "RAM auf der Grafikkarte:", "RAM-Größe pro Bildschirm:", "Startadresse der Seite:",
    "Port Video-Controller:",  "Bits im Modusregister:",   "Bits im Farbenregister:"};
const char* const kSourcesD[15] = {
    "Interrupt 11h",    "Interrupt 10h",    "Interrupt 10h",    "0000h:0449h Byte", "Interrupt 10h",
    "0000h:0462h Byte", "0000h:044Ah Word", "0000h:0484h Byte", "0000h:0485h Byte", "0000h:0487h Byte",
    "0000h:044Ch Word", "0000h:044Eh Word", "0000h:0463h Word", "0000h:0465h Byte", "0000h:0466h Byte"};

const char kUnknownD[] = "(nicht erkannt)";
// Equipment word bits 5-4.
const char* const kInitialModes[4] = {kUnknownD, "40x25 Color", "80x25 Color", "80x25 Monochrom"};
// Interrupt 10h function 0Fh's mode numbers 0 to 7.
const char* const kCallModes[8] = {"40x25 Monochrom", "40x25 Color",       "80x25 Monochrom",   "80x25 Color",
                                   "320x200 Color",   "320x200 Monochrom", "640x200 Monochrom", "80x25 Monochrom"};
// The data area's mode numbers 0 to 19.
const char* const kBiosModes[20] = {
    "CGA 40x25 Monochrom",  "CGA 40x25 Color",      "CGA 80x25 Monochrom",   "CGA 80x25 Color",
    "CGA 320x200 Color",    "CGA 320x200 Monochrom", "CGA 640x200 Monochrom", "Text Monochrom",
    "PC jr. 160x200 Color", "PC jr. 320x200 Color", "PC jr. 640x200 Color",  "EGA intern",
    "EGA intern",           "EGA 320x200 Color",    "EGA 640x200 Color",     "EGA 640x350 Monochrom",
    "EGA 640x350 Color",    "VGA-Modus",            "VGA-Modus",             "VGA-Modus"};
const char* const kRamSizes[5] = {"64 KB", "128 KB", "192 KB", "256 KB", "512 KB"};

struct PageD {
  Cells label[15], source[15];
  Cells initial[4], call[9], bios[21];  // the last of call and bios: not recognised
  Cells ram[2][5];                       // each size, then each with " (oder mehr)"
  Cells number;                          // digits, a suffix, blanks to the width
  uint8_t used;                          // cells of number that are not blanks
  Cells byteSuffix;                      // " Byte"
  Cells bits;                            // eight binary digits, blanks to the width
} d;

// A text blank to the field's width, as cells.
void MakeWide(Cells& c, const char* s) {
  Make(c, s, high);
  while (c.len < kWidthD) c.cell[c.len++] = static_cast<uint16_t>(' ' | high << 8);
}

void Open() {
  for (uint8_t i = 0; i < 15; ++i) {
    Make(d.label[i], kLabelsD[i], high);
    Make(d.source[i], kSourcesD[i], high);
  }
  for (uint8_t i = 0; i < 4; ++i) MakeWide(d.initial[i], kInitialModes[i]);
  for (uint8_t i = 0; i < 8; ++i) MakeWide(d.call[i], kCallModes[i]);
  MakeWide(d.call[8], kUnknownD);
  for (uint8_t i = 0; i < 20; ++i) MakeWide(d.bios[i], kBiosModes[i]);
  MakeWide(d.bios[20], kUnknownD);
  for (uint8_t i = 0; i < 5; ++i) {
    char more[24];
    uint8_t n = 0;
    for (const char* s = kRamSizes[i]; *s; ++s) more[n++] = *s;
    for (const char* s = " (oder mehr)"; *s; ++s) more[n++] = *s;
    more[n] = 0;
    MakeWide(d.ram[0][i], kRamSizes[i]);
    MakeWide(d.ram[1][i], more);
  }
  MakeWide(d.number, "");
  d.used = 0;
  Make(d.byteSuffix, " Byte", high);
  MakeWide(d.bits, "");
  Frame("V I D E O  /  G R A F I K K A R T E", true, 36, "<Escape>");
}

// A number in decimal, then the suffix, as the field's cells: what the last
// number left behind them is blanked.
const Cells& Decimal(uint16_t v, const Cells* suffix = 0) {
  uint8_t n = v >= 10000 ? 5 : v >= 1000 ? 4 : v >= 100 ? 3 : v >= 10 ? 2 : 1;
  uint16_t* c = d.number.cell;
  for (uint8_t i = n; i > 0; --i, v = static_cast<uint16_t>(v / 10u))
    c[i - 1] = static_cast<uint16_t>(('0' + v % 10u) | high << 8);
  if (suffix) {
    __builtin_memcpy(c + n, suffix->cell, suffix->len * 2u);
    n = static_cast<uint8_t>(n + suffix->len);
  }
  for (uint8_t i = n; i < d.used; ++i) c[i] = static_cast<uint16_t>(' ' | high << 8);
  d.used = n;
  return d.number;
}

const Cells& Bits(uint8_t v) {
  for (uint8_t i = 8; i > 0; --i, v = static_cast<uint8_t>(v >> 1))
    d.bits.cell[i - 1] = static_cast<uint16_t>(('0' + (v & 1)) | high << 8);
  return d.bits;
}

// The adapter's memory from 0000h:0487h: 64, 128, 192, 256 or 512 KB.
uint8_t RamIndex(uint8_t b) { return (b & 0x10) ? 4 : static_cast<uint8_t>((b >> 5) & 3); }

void Cycle() {
  Answer first = Int<0x10>(0x0F00);
  Row(1, d.label[0], d.initial[(Int<0x11>(0).ax >> 4) & 3], d.source[0]);
  uint8_t mode = static_cast<uint8_t>(first.ax);
  Row(2, d.label[1], d.call[mode < 8 ? mode : 8], d.source[1]);
  Row(3, d.label[2], Decimal(static_cast<uint8_t>(Int<0x10>(0x0F00).ax)), d.source[2]);
  mode = Peek8(0, 0x0449);
  Row(4, d.label[3], d.bios[mode < 20 ? mode : 20], d.source[3]);
  Row(5, d.label[4], Decimal(static_cast<uint8_t>(first.bx >> 8)), d.source[4]);
  Row(6, d.label[5], Decimal(Peek8(0, 0x0462)), d.source[5]);
  Row(7, d.label[6], Decimal(Peek16(0, 0x044A)), d.source[6]);
  Row(8, d.label[7], Decimal(static_cast<uint8_t>(Peek8(0, 0x0484) + 1)), d.source[7]);
  Row(9, d.label[8], Decimal(Peek8(0, 0x0485)), d.source[8]);
  {
    // VELKOR reads the byte twice: for the size and for " (oder mehr)".
    uint8_t size = RamIndex(Peek8(0, 0x0487));
    bool more = RamIndex(Peek8(0, 0x0487)) == 3;
    Row(10, d.label[9], d.ram[more][size], d.source[9]);
  }
  Row(11, d.label[10], Decimal(Peek16(0, 0x044C), &d.byteSuffix), d.source[10]);
  Row(12, d.label[11], Decimal(Peek16(0, 0x044E)), d.source[11]);
  Row(13, d.label[12], Decimal(Peek16(0, 0x0463)), d.source[12]);
  Row(14, d.label[13], Bits(Peek8(0, 0x0465)), d.source[13]);
  Row(15, d.label[14], Bits(Peek8(0, 0x0466)), d.source[14]);
}

}  // namespace

extern const Page kPageD = {'D', Open, Cycle, 0};

}  // namespace calib
