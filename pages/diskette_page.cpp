#include "pages/diskette_page.h"

#include "frame/state.h"
#include "probes/machine.h"
#include "screen/format.h"
#include "screen/page_frame.h"

namespace {

enum Form : uint8_t { kByte, kSectorSize, kCombined };

// The pointers first and the narrow members behind them, so the table has
// no gaps.
struct DisketteRow {
  const char* label;
  const char* source;
  uint16_t offset;  // in segment 0000h
  Form form;
};

// Not in the order of the table in memory: motor start before run-on, data
// length before gap length.
const DisketteRow kRows[kResultRows] = {
    {"Kombi-Controller:", "0000h:048Fh Byte", 0x048F, kCombined},
    {"Single-Drive Select:", "0000h:0504h Byte", 0x0504, kByte},
    {"1. Spezifikations-Byte", "0000h:0522h Byte", 0x0522, kByte},
    {"2. Spezifikations-Byte", "0000h:0523h Byte", 0x0523, kByte},
    {"Motor-Hochlaufzeit:", "0000h:052Ch Byte", 0x052C, kByte},
    {"Motor-Nachlaufzeit:", "0000h:0524h Byte", 0x0524, kByte},
    {"Kopfruhezeit:", "0000h:052Bh Byte", 0x052B, kByte},
    {"Bytes pro Sektor:", "0000h:0525h Byte", 0x0525, kSectorSize},
    {"Sektoren pro Spur:", "0000h:0526h Byte", 0x0526, kByte},
    {"Datenlänge:", "0000h:0528h Byte", 0x0528, kByte},
    {"GAP-Länge read/write:", "0000h:0527h Byte", 0x0527, kByte},
    {"GAP-Länge bei Format:", "0000h:0529h Byte", 0x0529, kByte},
    {"Füllbyte bei Format:", "0000h:052Ah Byte", 0x052A, kByte},
    {"Media-Byte Laufwerk A:", "0000h:0490h Byte", 0x0490, kByte},
    {"Media-Byte Laufwerk B:", "0000h:0491h Byte", 0x0491, kByte},
};

Text RowResult(Form form, uint8_t value) {
  switch (form) {
    case kCombined:
      return Text((value & 0x01) ? "erkannt      " : "nicht erkannt      ");
    case kSectorSize:
      // Padded like the numbers, so a code that changes while the page is
      // shown does not leave digits behind the question marks.
      if (value > 3) return Text("???              ");
      return FormatInBase(static_cast<uint16_t>(128u << value), 2);
    default:
      return FormatInBase(value, 1);
  }
}

}  // namespace

void DisketteDrivesPage() {
  ClearResultTable();
  SetStandardColumnHeads();
  for (uint8_t i = 0; i < kResultRows; ++i) {
    uint8_t row = static_cast<uint8_t>(i + 1);
    if (TestMode) ShowTestStatus(row);
    const DisketteRow& r = kRows[i];
    SetRow(row, r.label, RowResult(r.form, PeekByte(0x0000, r.offset)), r.source);
  }
  SetPageTitle("D I S K E T T E N  -  L A U F W E R K E");
}
