// Page T, the drives (extended mode): each drive letter DOS knows with its
// kind, the sizes of the fixed, network and CD-ROM drives read every 5
// seconds, the BIOS's fixed disks; the row behind the list.
#include "bench/calib/calib.h"

namespace calib {
namespace {

const char* const kHeadsT[3] = {"Laufwerk, Art:", "Größe:", "frei:"};
const char* const kKinds[] = {"", "Diskette", "Festplatte", "Wechselplatte", "Netzwerk", "CD-ROM", "SUBST", "JOIN",
                              "(unbekannt)"};

struct Space {
  bool notReady;
  uint32_t totalKb, freeKb;
};

struct PageT {
  Cells label, size, free, blank[3], where, count, source;
  Space space[26];
  uint32_t readAt;
  bool read;
} t;

void Number(Cells& c, uint32_t v, const char* behind) {
  c.len = static_cast<uint8_t>(c.len + Decimal(c.cell + c.len, v));
  Add(c, behind);
}

void Size(Cells& c, uint32_t kb) {
  if (kb < 10000000u) Number(c, kb, " Kilobyte");
  else Number(c, kb >> 10, " Megabyte");
}

uint32_t ClustersKb(uint32_t clusters, uint32_t bytesPerCluster) {
  uint32_t halves = bytesPerCluster >> 9;
  if ((halves & 1) == 0) return clusters * (halves >> 1);
  return (clusters >> 1) * halves + ((clusters & 1) ? halves >> 1 : 0);
}

void Open() {
  Frame("L A U F W E R K E", true, 16, "<Escape>", kHeadsT);
  Text(40, 25, high, "<Cursor>  <Bild auf/ab>  <Pos1/Ende>");
  const uint8_t widths[3] = {25, 21, 18};
  for (uint8_t f = 0; f < 3; ++f) {
    t.blank[f].len = 0;
    Pad(t.blank[f], widths[f]);
  }
  Make(t.source, "DOS, Interrupt 13h", high);
  t.read = false;
}

uint32_t Ticks() { return Peek16(0, 0x046C) | static_cast<uint32_t>(Peek16(0, 0x046E)) << 16; }

void Cycle() {
  uint32_t now = Ticks();
  bool readSizes = !t.read || now - t.readAt >= 91;
  if (readSizes) {
    t.read = true;
    t.readAt = now;
  }
  uint8_t current = static_cast<uint8_t>(Int<0x21>(0x1900).ax);
  uint8_t letters = static_cast<uint8_t>(Int<0x21>(0x0E00, 0, current).ax);
  if (letters > 26) letters = 26;
  Answer l = Int<0x21>(0x5200);
  uint16_t cdsOffset = Peek16(l.es, static_cast<uint16_t>(l.bx + 0x16)), cdsSegment = Peek16(l.es, static_cast<uint16_t>(l.bx + 0x18));
  Answer cd = Int<0x2F>(0x1500);
  uint8_t n = 0, drives = 0;
  for (uint8_t drive = 0; drive < letters; ++drive) {
    uint16_t unit = static_cast<uint16_t>(drive + 1);
    uint16_t cds = 0;
    if (cdsSegment != 0xFFFF && (cdsSegment | cdsOffset)) {
      uint32_t entry = (static_cast<uint32_t>(cdsSegment) << 4) + cdsOffset + drive * 0x58u;
      uint16_t s = static_cast<uint16_t>(entry >> 4), o = static_cast<uint16_t>(entry & 15);
      uint8_t letter = Peek8(s, o) & 0xDF;
      uint16_t flags = Peek16(s, static_cast<uint16_t>(o + 0x43));
      if (letter >= 'A' && letter <= 'Z' && Peek8(s, static_cast<uint16_t>(o + 1)) == ':' && (flags & 0xC000)) cds = flags;
    }
    uint8_t kind;
    Answer r = Int<0x21>(0x4409, unit);
    if (cds & 0x2000) kind = 7;
    else if (r.flags & 1) continue;
    else if ((r.dx & 0x8000) || (cds & 0x1000)) kind = 6;
    else if (cd.bx != 0 && drive >= cd.cx && drive - cd.cx < cd.bx) kind = 5;
    else if ((r.dx & 0x1000) || (cds & 0x8000)) kind = 4;
    else {
      Answer f = Int<0x21>(0x4408, unit);
      if (f.flags & 1) kind = 8;
      else if (f.ax == 1) kind = 2;
      else {
        scratch[0] = 0;
        scratch[1] = 0xFF;
        Answer d = Int<0x21, true>(0x440D, unit, reinterpret_cast<uintptr_t>(scratch), 0x0860);
        uint8_t type = scratch[1];
        kind = (d.flags & 1) || type <= 4 || type == 7 || type == 9 ? 1 : 3;
      }
    }
    ++drives;
    bool sized = kind == 2 || kind == 4 || kind == 5;
    Space& space = t.space[drive];
    if (readSizes && sized) {
      Answer a = Int<0x21>(0x3600, 0, unit);
      space.notReady = a.ax == 0xFFFF;
      uint32_t cluster = static_cast<uint32_t>(a.ax) * a.cx;
      space.freeKb = ClustersKb(a.bx, cluster);
      space.totalKb = ClustersKb(a.dx, cluster);
    }
    if (n >= 14) {
      ++n;
      continue;
    }
    t.label.len = 0;
    t.label.cell[t.label.len++] = Cell(static_cast<uint8_t>('A' + drive));
    Add(t.label, ":  ");
    Add(t.label, kKinds[kind]);
    Pad(t.label, 25);
    t.size.len = t.free.len = 0;
    if (sized && space.notReady) {
      Add(t.size, "nicht bereit");
    } else if (sized) {
      Size(t.size, space.totalKb);
      Size(t.free, space.freeKb);
    }
    Pad(t.size, 21);
    Pad(t.free, 18);
    Row(++n, t.label, t.size, t.free);
  }
  Answer disks = Int<0x13>(0x0800, 0, 0x0080);
  t.label.len = t.size.len = t.free.len = 0;
  Add(t.label, "BIOS-Festplatten:");
  bool any = !(disks.flags & 1) && (disks.dx & 0xFF);
  if (any) {
    Add(t.size, "Zyl. / Köpfe / Sekt.");
    Add(t.free, "Größe:");
  } else {
    Add(t.label, " keine");
  }
  Pad(t.label, 25);
  Pad(t.size, 21);
  Pad(t.free, 18);
  if (n < 14) Row(static_cast<uint8_t>(n + 1), t.label, t.size, t.free);
  ++n;
  // The disks themselves (none in DOSBox): geometry and size as VELKOR shows them.
  uint8_t count = any ? static_cast<uint8_t>(disks.dx & 0xFF) : 0;
  for (uint8_t i = 0; i < count && i < 8; ++i) {
    Answer g = Int<0x13>(0x0800, 0, static_cast<uint16_t>(0x80 + i));
    if (g.flags & 1) continue;
    uint8_t cl = static_cast<uint8_t>(g.cx), ch = static_cast<uint8_t>(g.cx >> 8);
    uint16_t cylinders = static_cast<uint16_t>(((cl & 0xC0) << 2 | ch) + 1), heads = static_cast<uint16_t>((g.dx >> 8) + 1);
    uint8_t sectors = cl & 0x3F;
    if (n < 14) {
      t.label.len = t.size.len = t.free.len = 0;
      Add(t.label, "  Platte 8");
      t.label.cell[t.label.len++] = Cell(static_cast<uint8_t>('0' + i));
      Add(t.label, "h");
      Pad(t.label, 25);
      Number(t.size, cylinders, " / ");
      Number(t.size, heads, " / ");
      Number(t.size, sectors, "");
      Pad(t.size, 21);
      Number(t.free, (static_cast<uint32_t>(cylinders) * heads * sectors) >> 11, " Megabyte");
      Pad(t.free, 18);
      Row(static_cast<uint8_t>(n + 1), t.label, t.size, t.free);
    }
    ++n;
  }
  for (uint8_t row = static_cast<uint8_t>(n + 1); row <= 14; ++row) Row(row, t.blank[0], t.blank[1], t.blank[2]);
  t.where.len = 0;
  Add(t.where, "Zeilen 1-");
  Number(t.where, n < 14 ? n : 14, " von ");
  Number(t.where, n, "");
  Pad(t.where, 25);
  t.count.len = 0;
  Add(t.count, "Laufwerke: ");
  Number(t.count, drives, "");
  Pad(t.count, 21);
  Row(15, t.where, t.count, t.source);
}

}  // namespace

extern const Page kPageT = {'T', Open, Cycle, 0};

}  // namespace calib
