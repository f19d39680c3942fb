// Page M, the country settings: DOS's country record, read anew each cycle,
// and the code page.
#include "bench/calib/calib.h"

namespace calib {
namespace {

const uint8_t kRecord = 34;
const uint8_t kResultWidth = 21;

struct Line {
  uint8_t row;
  const char* label;
};
const Line kLines[12] = {
    {1, "Ländercode:"},
    {2, "Codepage für CON:"},
    {4, "Datumsformat:"},
    {5, "Zeitformat:"},
    {7, "Währungssymbol:"},
    {8, "Währungsformat:"},
    {10, "Trennzeichen Tausender:"},
    {11, "Trennzeichen Dezimal:"},
    {12, "Trennzeichen Datum:"},
    {13, "Trennzeichen Zeit:"},
    {14, "Trennzeichen Daten:"},
    {15, "Nachkommastellen:"},
};
const char* const kDateFormats[3] = {"0 (USA, MMTTJJ)", "1 (Europa, TTMMJJ)", "2 (Japan, JJMMTT)"};
const char* const kTimeFormats[3] = {"12 Stunden", "24 Stunden", "(unbekannt)"};

struct PageM {
  Cells label[12], country, codePage;
  Cells fromDos33, dateFormat[3], timeFormat[3];
  Cells value;
  uint8_t record[kRecord];
} c;

void Open() {
  for (uint8_t i = 0; i < 12; ++i) Make(c.label[i], kLines[i].label, high);
  Make(c.country, "DOS-Funktion 38h", high);
  Make(c.codePage, "DOS-Funktion 66h", high);
  Make(c.fromDos33, "(ab DOS V 3.3)", high);
  for (uint8_t i = 0; i < 3; ++i) {
    Make(c.dateFormat[i], kDateFormats[i], high);
    Make(c.timeFormat[i], kTimeFormats[i], high);
  }
  Frame("L Ä N D E R  -  E I N S T E L L U N G", true, 36, "<Escape>");
}

// Builds a result in c.value, cut to its field as VELKOR cuts it.
struct Builder {
  uint8_t n = 0;
  void Add(uint8_t ch) {
    if (n < kResultWidth) c.value.cell[n++] = Cell(ch);
  }
  void Add(const char* s) {
    while (*s) Add(static_cast<uint8_t>(*s++));
  }
  // The record's text from offset on, up to a zero byte or its end.
  void Field(uint8_t offset) {
    for (uint8_t i = offset; i < kRecord && c.record[i] != 0; ++i) Add(c.record[i]);
  }
  void Number(uint16_t v) {
    uint16_t digits[5];
    uint8_t d = Decimal(digits, v);
    for (uint8_t i = 0; i < d && n < kResultWidth; ++i) c.value.cell[n++] = digits[i];
  }
  const Cells& Done() {
    c.value.len = n;
    return c.value;
  }
};

const Cells& FieldText(uint8_t offset) {
  Builder b;
  b.Field(offset);
  return b.Done();
}

void Read(uint16_t segment, uint16_t at, uint8_t from, uint8_t count) {
  for (uint8_t i = 0; i < count; ++i) c.record[from + i] = Peek8(segment, static_cast<uint16_t>(at + from + i));
}

void ReadWord(uint16_t segment, uint16_t at, uint8_t from) {
  uint16_t w = Peek16(segment, static_cast<uint16_t>(at + from));
  c.record[from] = static_cast<uint8_t>(w);
  c.record[from + 1] = static_cast<uint8_t>(w >> 8);
}

void Cycle() {
  if (dosVersion < 300) return;
  Answer r = Int<0x21, true>(0x3800, 0, Offset(scratch));
  if ((r.flags & 1) || r.bx == 0xFFFF) return;
  // The record field by field, as VELKOR copies it.
  uint16_t ds;
  asm("movw %%ds, %0" : "=r"(ds));
  uint16_t at = Offset(scratch);
  ReadWord(ds, at, 0x00);
  Read(ds, at, 0x02, 5);
  Read(ds, at, 0x07, 2);
  Read(ds, at, 0x09, 2);
  Read(ds, at, 0x0B, 2);
  Read(ds, at, 0x0D, 2);
  Read(ds, at, 0x0F, 1);
  Read(ds, at, 0x10, 1);
  Read(ds, at, 0x11, 1);
  ReadWord(ds, at, 0x12);
  ReadWord(ds, at, 0x14);
  Read(ds, at, 0x16, 2);
  Read(ds, at, 0x18, 10);
  {
    int16_t code = static_cast<int16_t>(r.bx);
    Builder b;
    if (code < 0) {
      b.Add('-');
      b.Number(static_cast<uint16_t>(-static_cast<int32_t>(code)));
    } else {
      b.Number(static_cast<uint16_t>(code));
    }
    Row(1, c.label[0], b.Done(), c.country);
  }
  if (dosVersion < 330) {
    Row(2, c.label[1], c.fromDos33, c.codePage);
  } else {
    c.value.len = Decimal(c.value.cell, Int<0x21>(0x6601).bx);
    Row(2, c.label[1], c.value, c.codePage);
  }
  {
    uint16_t format = static_cast<uint16_t>(c.record[0] | c.record[1] << 8);
    if (format < 3) {
      Row(4, c.label[2], c.dateFormat[format], c.country);
    } else {
      Builder b;
      b.Number(format);
      b.Add(" (unbekannt)");
      Row(4, c.label[2], b.Done(), c.country);
    }
  }
  Row(5, c.label[3], c.timeFormat[c.record[0x11] < 2 ? c.record[0x11] : 2], c.country);
  Row(7, c.label[4], FieldText(0x02), c.country);
  {
    // Where the symbol stands next to an amount.
    uint8_t format = c.record[0x0F];
    Builder b;
    b.Number(format);
    b.Add(" (");
    switch (format) {
      case 0: b.Field(0x02); b.Add("xxxxx"); break;
      case 1: b.Add("xxxxx"); b.Field(0x02); break;
      case 2: b.Field(0x02); b.Add(" xxxx"); break;
      case 3: b.Add("xxxx "); b.Field(0x02); break;
      default: b.Add("(unbekannt)"); break;
    }
    b.Add(")");
    Row(8, c.label[5], b.Done(), c.country);
  }
  Row(10, c.label[6], FieldText(0x07), c.country);
  Row(11, c.label[7], FieldText(0x09), c.country);
  Row(12, c.label[8], FieldText(0x0B), c.country);
  Row(13, c.label[9], FieldText(0x0D), c.country);
  Row(14, c.label[10], FieldText(0x16), c.country);
  c.value.len = Decimal(c.value.cell, c.record[0x10]);
  Row(15, c.label[11], c.value, c.country);
}

}  // namespace

extern const Page kPageM = {'M', Open, Cycle, 0};

}  // namespace calib
