// Page U, the device drivers (extended mode): the chain from NUL, each
// driver's name or units, attribute and address, and the block of DOS's
// memory chain its header lies in; the row behind the list.
#include "bench/calib/calib.h"

namespace calib {
namespace {

const char* const kHeadsU[3] = {"Name, Attribut:", "Adresse:", "Speicher von:"};

struct PageU {
  Cells label, address, owner, blank[3], where, count, source, dos, free, system;
} u;

void Open() {
  Frame("G E R Ä T E T R E I B E R", true, 16, "<Escape>", kHeadsU);
  Text(40, 25, high, "<Cursor>  <Bild auf/ab>  <Pos1/Ende>");
  const uint8_t widths[3] = {25, 21, 18};
  for (uint8_t f = 0; f < 3; ++f) {
    u.blank[f].len = 0;
    Pad(u.blank[f], widths[f]);
  }
  Make(u.source, "DOS-Funktion 52h", high);
  Pad(u.source, 18);
  Make(u.dos, "DOS", high);
  Pad(u.dos, 18);
  Make(u.free, "frei", high);
  Pad(u.free, 18);
  Make(u.system, "System", high);
  Pad(u.system, 18);
}

// The block of the memory chain a header lies in, by its owner's name.
const Cells& Owner(uint16_t first, uint32_t linear) {
  if (linear < static_cast<uint32_t>(first) << 4) return u.dos;
  for (uint16_t s = first;;) {
    uint8_t signature = Peek8(s, 0);
    uint16_t owner = Peek16(s, 1), size = Peek16(s, 3);
    uint32_t from = (static_cast<uint32_t>(s) + 1) << 4;
    if (linear >= from && linear < from + (static_cast<uint32_t>(size) << 4)) {
      if (owner == 0) return u.free;
      if (owner == 8) return u.dos;
      if (owner < 0x40) return u.system;
      u.owner.len = 0;
      for (uint8_t i = 0; i < 8; ++i) {
        uint8_t c = Peek8(static_cast<uint16_t>(owner - 1), static_cast<uint16_t>(8 + i));
        if (c <= ' ' || c == '.') break;
        u.owner.cell[u.owner.len++] = Cell(c);
      }
      Pad(u.owner, 18);
      return u.owner;
    }
    if (signature != 'M') return u.dos;
    s = static_cast<uint16_t>(s + size + 1);
  }
}

void Cycle() {
  Answer l = Int<0x21>(0x5200);
  uint16_t first = Peek16(l.es, static_cast<uint16_t>(l.bx - 2));
  uint16_t segment = l.es, offset = static_cast<uint16_t>(l.bx + 0x22);
  uint8_t n = 0;
  for (;;) {
    uint16_t attribute = Peek16(segment, static_cast<uint16_t>(offset + 4));
    if (n < 14) {
      u.label.len = 0;
      if (attribute & 0x8000) {
        uint8_t len = 8;
        while (len > 0 && Peek8(segment, static_cast<uint16_t>(offset + 9 + len)) == ' ') --len;
        for (uint8_t i = 0; i < len; ++i) u.label.cell[u.label.len++] = Cell(Peek8(segment, static_cast<uint16_t>(offset + 10 + i)));
      } else {
        Add(u.label, "Block, ");
        u.label.len = static_cast<uint8_t>(u.label.len + Decimal(u.label.cell + u.label.len, Peek8(segment, static_cast<uint16_t>(offset + 10))));
        Add(u.label, " Einh.");
      }
      Pad(u.label, 15);
      Hex(u.label, attribute);
      Pad(u.label, 25);
      u.address.len = 0;
      Hex(u.address, segment);
      u.address.cell[u.address.len++] = Cell(':');
      Hex(u.address, offset);
      Pad(u.address, 21);
      Row(static_cast<uint8_t>(n + 1), u.label, u.address, Owner(first, (static_cast<uint32_t>(segment) << 4) + offset));
    }
    ++n;
    uint16_t next = Peek16(segment, offset);
    segment = Peek16(segment, static_cast<uint16_t>(offset + 2));
    offset = next;
    if (offset == 0xFFFF) break;
  }
  for (uint8_t row = static_cast<uint8_t>(n + 1); row <= 14; ++row) Row(row, u.blank[0], u.blank[1], u.blank[2]);
  u.where.len = 0;
  Add(u.where, "Zeilen 1-");
  uint8_t shown = n < 14 ? n : 14;
  u.where.len = static_cast<uint8_t>(u.where.len + Decimal(u.where.cell + u.where.len, shown));
  Add(u.where, " von ");
  u.where.len = static_cast<uint8_t>(u.where.len + Decimal(u.where.cell + u.where.len, n));
  Pad(u.where, 25);
  u.count.len = 0;
  Add(u.count, "Treiber: ");
  u.count.len = static_cast<uint8_t>(u.count.len + Decimal(u.count.cell + u.count.len, n));
  Pad(u.count, 21);
  Row(15, u.where, u.count, u.source);
}

}  // namespace

extern const Page kPageU = {'U', Open, Cycle, 0};

}  // namespace calib
