// Page S, the memory blocks (extended mode): DOS's memory chain from the
// word before its list of lists, then the upper chain DOS 5 names; each
// block's segment, owner, size and kind; the row behind the list.
#include "bench/calib/calib.h"

namespace calib {
namespace {

const char* const kHeadsS[3] = {"Segment, Besitzer:", "Größe:", "Art:"};
const char* const kKinds[] = {"frei", "Programm", "Umgebung", "Daten", "DOS-Daten", "DOS-Code", "System"};

struct PageS {
  Cells label, size, kind, blank[3], where, count, source;
} p;

void Open() {
  Frame("S P E I C H E R  -  B L Ö C K E", true, 16, "<Escape>", kHeadsS);
  Text(40, 25, high, "<Cursor>  <Bild auf/ab>  <Pos1/Ende>");
  const uint8_t widths[3] = {25, 21, 18};
  for (uint8_t f = 0; f < 3; ++f) {
    p.blank[f].len = 0;
    Pad(p.blank[f], widths[f]);
  }
  Make(p.source, "DOS-Funktion 52h", high);
  Pad(p.source, 18);
}

void Cycle() {
  Answer l = Int<0x21>(0x5200);
  uint16_t segment = Peek16(l.es, static_cast<uint16_t>(l.bx - 2));
  uint16_t head = dosVersion >= 500 ? Peek16(l.es, static_cast<uint16_t>(l.bx + 0x66)) : 0xFFFF;
  if (head == 0) head = 0xFFFF;
  uint16_t top = static_cast<uint16_t>(Peek16(0, 0x0413) << 6);
  bool upper = false;
  uint8_t n = 0;
  for (;;) {
    uint8_t signature = Peek8(segment, 0);
    if (signature != 'M' && signature != 'Z') break;
    uint16_t owner = Peek16(segment, 1), size = Peek16(segment, 3);
    if (segment == head && segment >= static_cast<uint16_t>(top - 1)) upper = true;
    if (n < 14) {
      uint8_t kind;
      if (owner == 0) kind = 0;
      else if (owner == 8) kind = Peek16(segment, 8) == ('S' | 'C' << 8) ? 5 : 4;
      else if (owner < 0x40) kind = 6;
      else if (owner == segment + 1) kind = 1;
      else if (Peek16(owner, 0x2C) == segment + 1) kind = 2;
      else kind = 3;
      p.label.len = 0;
      Hex(p.label, segment);
      Add(p.label, "  ");
      if (kind == 0) Add(p.label, "frei");
      else if (kind == 4 || kind == 5) Add(p.label, "DOS");
      else if (kind == 6) Add(p.label, "System");
      else {
        uint16_t h = static_cast<uint16_t>(owner - 1);
        uint8_t start = p.label.len;
        for (uint8_t i = 0; i < 8; ++i) {
          uint8_t c = Peek8(h, static_cast<uint16_t>(8 + i));
          if (c <= ' ' || c == '.' || c == 0x7F) break;
          p.label.cell[p.label.len++] = Cell(c);
        }
        if (p.label.len == start) {
          Add(p.label, "PSP ");
          Hex(p.label, owner);
        }
      }
      Pad(p.label, 25);
      p.size.len = Decimal(p.size.cell, static_cast<uint32_t>(size) << 4, 7, ' ');
      Add(p.size, " Byte");
      Pad(p.size, 21);
      p.kind.len = 0;
      Add(p.kind, kKinds[kind]);
      if (upper || segment >= static_cast<uint16_t>(top - 1)) Add(p.kind, " (UMB)");
      Pad(p.kind, 18);
      Row(static_cast<uint8_t>(n + 1), p.label, p.size, p.kind);
    }
    ++n;
    uint32_t after = static_cast<uint32_t>(segment) + size + 1;
    if (after > 0x10000u) break;
    if (signature == 'Z') {
      if (upper || head == 0xFFFF || head <= segment) break;
      segment = head;
      upper = true;
      continue;
    }
    segment = static_cast<uint16_t>(after);
  }
  for (uint8_t row = static_cast<uint8_t>(n + 1); row <= 14; ++row) Row(row, p.blank[0], p.blank[1], p.blank[2]);
  p.where.len = 0;
  Add(p.where, "Zeilen 1-");
  p.where.len = static_cast<uint8_t>(p.where.len + Decimal(p.where.cell + p.where.len, n < 14 ? n : 14));
  Add(p.where, " von ");
  p.where.len = static_cast<uint8_t>(p.where.len + Decimal(p.where.cell + p.where.len, n));
  Pad(p.where, 25);
  p.count.len = 0;
  Add(p.count, "Blöcke: ");
  p.count.len = static_cast<uint8_t>(p.count.len + Decimal(p.count.cell + p.count.len, n));
  Pad(p.count, 21);
  Row(15, p.where, p.count, p.source);
}

}  // namespace

extern const Page kPageS = {'S', Open, Cycle, 0};

}  // namespace calib
