// CALIB.EXE: the least machine work of a cycle of pages A and E and of a
// pass of the dump viewer J, the yard stick of bench/dos_cycles.sh. It makes
// the same interrupt calls with the same registers and the same peeks as
// VELKOR.EXE's cycle, formats the same values and writes the same cells into
// video memory, then polls the keyboard once, and nothing else: texts that
// never change are turned into cells once, when a page opens. It draws the
// same screens as VELKOR.EXE (the bench compares them cell by cell), with no
// menu of its own: A, E and J open a page, the other letters a page that
// only polls, Escape leaves a page and then the program; B, O, D and H
// switch the base of page E's addresses.
#include "platform/dos/dos.h"

namespace {

const uint16_t kScreen = 0xB800;
uint8_t start, high, low;
uint8_t base = 'd';
uint16_t dosVersion;

// --- machine work, inline and without a gate ---

inline uint8_t Peek8(uint16_t segment, uint16_t offset) {
  uint8_t v;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(v) : "r"(segment), "r"(uint32_t(offset)) : "memory");
  return v;
}
inline uint16_t Peek16(uint16_t segment, uint16_t offset) {
  uint16_t v;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %0" : "=r"(v) : "r"(segment), "r"(uint32_t(offset)) : "memory");
  return v;
}

struct Answer {
  uint16_t ax, bx, dx, es, flags;
};

// Interrupt N with AX, BX and DX as given and every other register zero,
// DS and ES included, as VELKOR loads them.
template <uint8_t N>
inline __attribute__((always_inline)) Answer Int(uint16_t ax, uint16_t bx = 0, uint16_t dx = 0) {
  Answer a;
  uint16_t cx = 0, es, flags;
  asm volatile(
      "pushw %%ds\n\t"
      "pushl %%ebp\n\t"
      "xorw %%bp, %%bp\n\t"
      "xorw %%si, %%si\n\t"
      "xorw %%di, %%di\n\t"
      "movw %%si, %%ds\n\t"
      "movw %%si, %%es\n\t"
      "int %[n]\n\t"
      "pushfw\n\t"
      "popw %%di\n\t"
      "popl %%ebp\n\t"
      "popw %%ds\n\t"
      "movw %%es, %%si\n\t"
      "pushw %%ds\n\t"
      "popw %%es"
      : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "=S"(es), "=D"(flags)
      : [n] "i"(N)
      : "memory", "cc");
  a.ax = ax;
  a.bx = bx;
  a.dx = dx;
  a.es = es;
  a.flags = flags;
  return a;
}

// --- cells ---

// A text as cells in one attribute, made once.
struct Cells {
  uint8_t len;
  uint16_t cell[25];
};

void Make(Cells& c, const char* s, uint8_t attribute) {
  c.len = 0;
  while (s[c.len]) {
    c.cell[c.len] = static_cast<uint16_t>(static_cast<uint8_t>(s[c.len]) | attribute << 8);
    ++c.len;
  }
}

// The redraw's one store: REP MOVSW of a field's cells to its place.
inline void Put(uint16_t at, const uint16_t* cells, uint16_t n) {
  asm volatile(
      "pushw %%es\n\t"
      "movw %w3, %%es\n\t"
      "rep movsw\n\t"
      "popw %%es"
      : "+S"(cells), "+D"(at), "+c"(n)
      : "r"(kScreen)
      : "memory");
}
inline void Put(uint16_t at, const Cells& c) { Put(at, c.cell, c.len); }

uint16_t At(uint8_t column, uint8_t row) { return static_cast<uint16_t>(((row - 1) * 80 + column - 1) * 2); }

// Furniture, drawn once: one cell at a time is fast enough.
void Text(uint8_t column, uint8_t row, uint8_t attribute, const char* s) {
  for (uint16_t at = At(column, row); *s; ++s, at += 2) {
    uint16_t cell = static_cast<uint16_t>(static_cast<uint8_t>(*s) | attribute << 8);
    Put(at, &cell, 1);
  }
}
void Run(uint8_t column, uint8_t row, uint8_t attribute, uint8_t ch, uint8_t n) {
  uint16_t cell = static_cast<uint16_t>(ch | attribute << 8);
  for (uint16_t at = At(column, row); n > 0; --n, at += 2) Put(at, &cell, 1);
}
void Clear(uint8_t fromRow, uint8_t attribute) {
  for (uint8_t row = fromRow; row <= 25; ++row) Run(1, row, attribute, ' ', 80);
}

void TitleBar() {
  Clear(1, high);
  Run(1, 1, high, 0xC9, 1);
  Run(2, 1, high, 0xCD, 78);
  Run(80, 1, high, 0xBB, 1);
  Run(1, 2, high, 0xBA, 1);
  Text(15, 2, low, "VELKOR  V 2.02");
  Run(80, 2, high, 0xBA, 1);
  Run(1, 3, high, 0xC8, 1);
  Run(2, 3, high, 0xCD, 78);
  Run(80, 3, high, 0xBC, 1);
}

// A page's frame, title and key help; a table page's rule and column heads.
void Frame(const char* title, bool table, uint8_t helpColumn, const char* help) {
  Clear(4, high);
  Run(3, 4, low, 0xC9, 1);
  Run(4, 4, low, 0xCD, 74);
  Run(78, 4, low, 0xBB, 1);
  for (uint8_t row = 5; row < 24; ++row) {
    Run(3, row, low, 0xBA, 1);
    Run(78, row, low, 0xBA, 1);
  }
  Run(3, 24, low, 0xC8, 1);
  Run(4, 24, low, 0xCD, 74);
  Run(78, 24, low, 0xBC, 1);
  Run(3, 6, low, 0xCC, 1);
  Run(4, 6, low, 0xCD, 74);
  Run(78, 6, low, 0xB9, 1);
  if (table) {
    Run(3, 8, low, 0xC7, 1);
    Run(4, 8, low, 0xC4, 74);
    Run(78, 8, low, 0xB6, 1);
  }
  uint8_t n = 0;
  while (title[n]) ++n;
  Text(static_cast<uint8_t>(40 - n / 2), 5, high, title);
  if (table) {
    Text(5, 7, high, "Erklärung / Bedeutung:");
    Text(35, 7, high, "Ergebnis:");
    Text(60, 7, high, "Quelle:");
  }
  Text(helpColumn, 25, high, help);
}

// --- the keyboard: one poll a cycle ---

// 0 when no key waits, else the key (Escape 1Bh, letters upper case, an
// extended key 100h plus its scan code).
const uint16_t kHome = 0x147;
uint16_t Poll() {
  if (Int<0x16>(0x0100).flags & 0x40) return 0;
  uint16_t ax = Int<0x16>(0x0000).ax;
  uint8_t ch = static_cast<uint8_t>(ax);
  if (ch == 0) return static_cast<uint16_t>(0x100 | ax >> 8);
  return (ch >= 'a' && ch <= 'z') ? static_cast<uint8_t>(ch - 0x20) : ch;
}

// Base keys as VELKOR's page cycle takes them; true for Escape.
bool Leave(uint16_t key) {
  if (key == 'B' || key == 'O' || key == 'D' || key == 'H') base = static_cast<uint8_t>(key + 0x20);
  return key == 0x1B;
}

// --- page A ---

struct Named {
  uint8_t value;
  const char* name;
};
const Named kComputers[] = {{0xFF, "IBM-PC"},     {0xFE, "PC/XT komp."}, {0xFD, "IBM-PC jr."},
                            {0xFC, "PC/AT komp."}, {0xD9, "Peacock XT"}, {0x4B, "MicroMint XT"}};
const Named kMonitors[] = {{0xF8, "CGA-Monitor"}, {0xF9, "EGA-Monitor"}, {0xFB, "Monochrom"}};
const char* const kCombinations[] = {
    "nicht vorhanden",      "Monochrom-Ausrüstung", "CGA mit Farb-Monitor",  0,
    "EGA mit Farb-Monitor", "EGA mit Mono-Monitor", "PGS mit Farb-Monitor",  "VGA mit Mono-Monitor",
    "VGA mit Farb-Monitor", 0,                      0,                       "MCGA mit Mono-Monitor",
    "MCGA mit Farb-Monitor"};
const uint8_t kCombinationCount = sizeof kCombinations / sizeof kCombinations[0];
const char* const kKeyboards[] = {"XT-Tastatur  ", "AT-Tastatur  ", "MF-2 Tastatur"};
const char* const kLabelsA[15] = {
    "Computer-Typ:",        "Monitor-Typ:",         "EGA- oder VGA-Adapter:", "Video-Konfiguration 1:",
    "Video-Konfiguration 2:", "Datum der BIOS-Freigabe:", "Lightpen:",        "Gameport:",
    "Co-Prozessor:",        "Tastatur:",            "Boot-Laufwerk:",       "Disketten-Laufwerke:",
    "Anzahl Festplatten:",  "Lokale Laufwerke:",    "Logische Laufwerke:"};
const char* const kSourcesA[15] = {
    "F000h:FFFEh Byte", "0000h:0488h Byte", "0000h:04A8h Byte",   "Interrupt 10h",
    "Interrupt 10h",    "F000h:FFF4h 8Bytes", "Interrupt 10h",    "Interrupt 11h",
    "0000h:0410h Byte", 0,                  "Interrupt 11h +DOS", "Interrupt 11h",
    "DOS-Funktion 44h", "DOS-Datenbereich", "DOS-Funktion 0Eh"};

struct PageA {
  Cells label[15], source[15], keyboardSource[2];
  Cells computer[6], monitor[3], combination[kCombinationCount], keyboard[3];
  Cells unknown, recognised, notRecognised, bootDrive;
} a;

void OpenA() {
  for (uint8_t i = 0; i < 15; ++i) {
    Make(a.label[i], kLabelsA[i], high);
    if (kSourcesA[i]) Make(a.source[i], kSourcesA[i], high);
  }
  Make(a.keyboardSource[0], "0000h:0497h Byte", high);
  Make(a.keyboardSource[1], "0000h:0496h Byte", high);
  for (uint8_t i = 0; i < 6; ++i) Make(a.computer[i], kComputers[i].name, high);
  for (uint8_t i = 0; i < 3; ++i) Make(a.monitor[i], kMonitors[i].name, high);
  for (uint8_t i = 0; i < kCombinationCount; ++i) Make(a.combination[i], kCombinations[i] ? kCombinations[i] : "nicht erkannt", high);
  for (uint8_t i = 0; i < 3; ++i) Make(a.keyboard[i], kKeyboards[i], high);
  Make(a.unknown, "nicht erkannt", high);
  Make(a.recognised, "erkannt      ", high);
  Make(a.notRecognised, "nicht erkannt      ", high);
  Make(a.bootDrive, "erkannt (?:)", high);
  Frame("H A R D W A R E  -  K O N F I G U R A T I O N", true, 36, "<Escape>");
}

template <unsigned N>
const Cells& Lookup(const Named (&table)[N], const Cells* cells, uint8_t value) {
  for (unsigned i = 0; i < N; ++i)
    if (table[i].value == value) return cells[i];
  return a.unknown;
}

const Cells& Flag(bool on) { return on ? a.recognised : a.notRecognised; }

const Cells& Combination(Answer r, bool second) {
  if (static_cast<uint8_t>(r.ax) != 0x1A) return a.unknown;
  uint8_t code = static_cast<uint8_t>(second ? r.bx >> 8 : r.bx);
  return code < kCombinationCount ? a.combination[code] : a.unknown;
}

uint8_t KeyboardType() {
  uint8_t type = 0;
  if (Peek8(0, 0x0497) & 0x10) type = 1;
  if (Peek8(0, 0x0496) & 0x10) type = 2;
  return type;
}

// A count of at most two digits, as cells.
Cells number;
const Cells& Number(uint8_t v) {
  number.len = 0;
  if (v >= 10) number.cell[number.len++] = static_cast<uint16_t>(('0' + v / 10) | high << 8);
  number.cell[number.len++] = static_cast<uint16_t>(('0' + v % 10) | high << 8);
  return number;
}

void Row(uint8_t row, const Cells& label, const Cells& result, const Cells& source) {
  uint16_t at = At(5, static_cast<uint8_t>(row + 8));
  Put(at, label);
  Put(at + 60, result);
  Put(at + 110, source);
}

void CycleA() {
  Row(1, a.label[0], Lookup(kComputers, a.computer, Peek8(0xF000, 0xFFFE)), a.source[0]);
  Row(2, a.label[1], Lookup(kMonitors, a.monitor, Peek8(0, 0x0488)), a.source[1]);
  Row(3, a.label[2], Flag(Peek8(0, 0x04A8) != 0), a.source[2]);
  Row(4, a.label[3], Combination(Int<0x10>(0x1A00), false), a.source[3]);
  Row(5, a.label[4], Combination(Int<0x10>(0x1A00), true), a.source[4]);
  {
    Cells date;
    date.len = 8;
    for (uint8_t i = 0; i < 8; ++i) {
      uint8_t c = Peek8(0xF000, static_cast<uint16_t>(0xFFF5 + i));
      if (c < 0x20) {
        date = a.unknown;
        break;
      }
      date.cell[i] = static_cast<uint16_t>(c | high << 8);
    }
    Row(6, a.label[5], date, a.source[5]);
  }
  Row(7, a.label[6], Flag((Int<0x10>(0x0400).ax >> 8) == 0x01), a.source[6]);
  Row(8, a.label[7], Flag(Int<0x11>(0).ax & 0x1000), a.source[7]);
  Row(9, a.label[8], Flag(Peek8(0, 0x0410) & 0x02), a.source[8]);
  uint8_t keyboard = KeyboardType();
  Row(10, a.label[9], a.keyboard[keyboard], a.keyboardSource[KeyboardType() == 2]);
  {
    const Cells* boot = &a.notRecognised;
    if (Int<0x11>(0).ax & 1) {
      boot = &a.recognised;
      if (dosVersion >= 400) {
        Answer r = Int<0x21>(0x3305);
        if (static_cast<uint8_t>(r.ax) != 0xFF && static_cast<uint8_t>(r.dx) != 0) {
          r = Int<0x21>(0x3305);
          uint8_t drive = static_cast<uint8_t>(r.ax) == 0xFF ? 0 : static_cast<uint8_t>(r.dx);
          a.bootDrive.cell[9] = static_cast<uint16_t>((64 + drive) | high << 8);
          boot = &a.bootDrive;
        }
      }
    }
    Row(11, a.label[10], *boot, a.source[10]);
  }
  Row(12, a.label[11], Number(static_cast<uint8_t>(((Int<0x11>(0).ax >> 6) & 3) + 1)), a.source[11]);
  {
    uint8_t disks = 0;
    for (uint8_t drive = 1; drive <= 10; ++drive)
      if (static_cast<uint8_t>(Int<0x21>(0x4408, drive).ax) == 0x01) ++disks;
    Row(13, a.label[12], Number(disks), a.source[12]);
  }
  {
    Answer v = Int<0x21>(0x3000);
    uint16_t version = static_cast<uint16_t>((v.ax & 0xFF) * 100 + (v.ax >> 8));
    Answer r = Int<0x21>(0x5200);
    Row(14, a.label[13], Number(Peek8(r.es, static_cast<uint16_t>(r.bx + (version <= 300 ? 0x10 : 0x20)))), a.source[13]);
  }
  {
    uint8_t current = static_cast<uint8_t>(Int<0x21>(0x1900).ax);
    Row(15, a.label[14], Number(static_cast<uint8_t>(Int<0x21>(0x0E00, 0, current).ax)), a.source[14]);
  }
}

// --- page E ---

struct PageE {
  Cells label[10], source[10];
  Cells address;
} e;

const char* const kLabelsE[10] = {
    "Schnittstellen seriell:", "Schnittstellen parallel:", "Portadresse Seriell 1:",  "Portadresse Seriell 2:",
    "Portadresse Seriell 3:",  "Portadresse Seriell 4:",   "Portadresse Parallel 1:", "Portadresse Parallel 2:",
    "Portadresse Parallel 3:", "Portadresse Parallel 4:"};
const char* const kSourcesE[10] = {"Interrupt 11h",    "Interrupt 11h",    "0000h:0400h Word", "0000h:0402h Word",
                                   "0000h:0404h Word", "0000h:0406h Word", "0000h:0408h Word", "0000h:040Ah Word",
                                   "0000h:040Ch Word", "0000h:040Eh Word"};
const uint8_t kRowsE[10] = {2, 3, 5, 6, 7, 8, 10, 11, 12, 13};

void OpenE() {
  for (uint8_t i = 0; i < 10; ++i) {
    Make(e.label[i], kLabelsE[i], high);
    Make(e.source[i], kSourcesE[i], high);
  }
  Make(e.address, "                 ", high);
  Frame("S C H N I T T S T E L L E N  -  P O R T A D R E S S E N", true, 8,
        " <B>inär     <O>ktal     <D>ezimal     <H>exadezimal     <Escape>");
}

// A word in the base, its letter and blanks to 17 characters, as cells.
const Cells& Address(uint16_t v) {
  uint16_t* c = e.address.cell;
  uint8_t n;
  switch (base) {
    case 'b': n = 16; for (uint8_t i = n; i > 0; --i, v >>= 1) c[i - 1] = static_cast<uint16_t>(('0' + (v & 1)) | high << 8); break;
    case 'o': n = 6; for (uint8_t i = n; i > 0; --i, v >>= 3) c[i - 1] = static_cast<uint16_t>(('0' + (v & 7)) | high << 8); break;
    case 'h': n = 4; for (uint8_t i = n; i > 0; --i, v >>= 4) c[i - 1] = static_cast<uint16_t>("0123456789ABCDEF"[v & 15] | high << 8); break;
    default: n = 6; for (uint8_t i = n; i > 0; --i, v /= 10) c[i - 1] = static_cast<uint16_t>(('0' + v % 10) | high << 8); break;
  }
  c[n] = static_cast<uint16_t>(base | high << 8);
  for (uint8_t i = static_cast<uint8_t>(n + 1); i < 17; ++i) c[i] = static_cast<uint16_t>(' ' | high << 8);
  e.address.len = 17;
  return e.address;
}

void CycleE() {
  uint16_t serial = Int<0x11>(0).ax;
  uint16_t i = 0;
  Row(kRowsE[i], e.label[i], Number(static_cast<uint8_t>((serial >> 9) & 7)), e.source[i]);
  ++i;
  Row(kRowsE[i], e.label[i], Number(static_cast<uint8_t>(Int<0x11>(0).ax >> 14)), e.source[i]);
  for (i = 2; i < 10; ++i)
    Row(kRowsE[i], e.label[i], Address(Peek16(0, static_cast<uint16_t>(0x0400 + 2 * (i - 2)))), e.source[i]);
}

// --- the dump viewer J ---

// A dump row's cells: the offset, " ║ ", the sixteen bytes in hexadecimal
// (a blank behind each, one more between the halves), "║ " and the bytes as
// characters. The blanks and bars never change: they are made once.
const uint8_t kDumpRow = 74;
const uint8_t kHexAt[16] = {7, 10, 13, 16, 19, 22, 25, 28, 32, 35, 38, 41, 44, 47, 50, 53};
const uint8_t kCharsAt = 58;

struct PageJ {
  uint16_t segment, offset;
  uint8_t bytes[256];
  uint32_t hexHigh[256], hexLow[256];  // each byte value's two digit cells
  uint16_t shown[256];                 // each byte value as a character cell, a dot below 20h
  uint16_t field[5];
  uint16_t row[16][kDumpRow];
} j;

void MakeHex(uint32_t (&pairs)[256], uint8_t attribute) {
  const char kHex[] = "0123456789ABCDEF";
  for (unsigned v = 0; v < 256; ++v)
    pairs[v] = static_cast<uint32_t>(static_cast<uint8_t>(kHex[v >> 4]) | attribute << 8) |
               static_cast<uint32_t>(static_cast<uint8_t>(kHex[v & 15]) | attribute << 8) << 16;
}

void OpenJ() {
  j.segment = 0;
  j.offset = 0;
  MakeHex(j.hexHigh, high);
  MakeHex(j.hexLow, low);
  for (unsigned v = 0; v < 256; ++v) j.shown[v] = static_cast<uint16_t>((v < 0x20 ? '.' : v) | high << 8);
  for (uint8_t k = 0; k < 16; ++k) {
    for (uint8_t i = 0; i < kDumpRow; ++i) j.row[k][i] = static_cast<uint16_t>(' ' | high << 8);
    j.row[k][5] = j.row[k][kCharsAt - 2] = static_cast<uint16_t>(0xBA | high << 8);
  }
  Frame("S P E I C H E R  -  D U M P", false, 6,
        "<S>egment       <O>ffset       <A>bsolut       <Cursor>       <Escape>");
  Text(13, 7, low, "Segment: 0000h       Offset: 0000h       Absolut: 00000h");
}

// Home: the previous segment's first page, as in VELKOR (the bench types it
// so both programs show the ROM: the first page holds vectors VELKOR.EXE
// hooks itself).
void Home() {
  j.offset = 0;
  j.segment = j.segment < 0x1000 ? 0xF000 : static_cast<uint16_t>(j.segment - 0x1000);
}

// A word as four digit cells at field.
inline void Hex4(uint16_t* field, const uint32_t (&pairs)[256], uint16_t v) {
  __builtin_memcpy(field, &pairs[v >> 8], 4);
  __builtin_memcpy(field + 2, &pairs[v & 0xFF], 4);
}

void CycleJ() {
  // The address line's three fields.
  uint32_t linear = ((static_cast<uint32_t>(j.segment) << 4) + j.offset) & 0xFFFFFu;
  Hex4(j.field, j.hexLow, j.segment);
  Put(At(22, 7), j.field, 4);
  Hex4(j.field, j.hexLow, j.offset);
  Put(At(42, 7), j.field, 4);
  j.field[0] = static_cast<uint16_t>(j.hexLow[static_cast<uint8_t>(linear >> 16)] >> 16);
  Hex4(j.field + 1, j.hexLow, static_cast<uint16_t>(linear));
  Put(At(63, 7), j.field, 5);
  // The 256 bytes in one string move: a page is 100h-aligned, so it never
  // crosses the segment's end.
  {
    uint16_t from = static_cast<uint16_t>(linear & 0xF), words = 64;
    uint8_t* to = j.bytes;
    asm volatile(
        "movw %w3, %%fs\n\t"
        "rep movsl %%fs:(%%si), %%es:(%%di)"
        : "+S"(from), "+D"(to), "+c"(words)
        : "r"(static_cast<uint16_t>(linear >> 4))
        : "memory");
  }
  // The sixteen rows, a block move each.
  const uint8_t* b = j.bytes;
  uint16_t at = At(4, 8);
  for (uint8_t k = 0; k < 16; ++k, at += 160) {
    uint16_t* row = j.row[k];
    Hex4(row, j.hexHigh, static_cast<uint16_t>(j.offset + 16u * k));
    // Unrolled, so every cell's place is a constant: a byte is a load,
    // two look-ups and two stores.
#pragma GCC unroll 16
    for (uint8_t i = 0; i < 16; ++i) {
      uint8_t v = b[i];
      __builtin_memcpy(row + kHexAt[i], &j.hexHigh[v], 4);
      row[kCharsAt + i] = j.shown[v];
    }
    b += 16;
    Put(at, row, kDumpRow);
  }
}

}  // namespace

extern "C" void ProgramMain(const uint8_t*, uint8_t) {
  uint8_t column = Peek8(0, 0x0450), row = Peek8(0, 0x0451);
  start = Peek8(kScreen, static_cast<uint16_t>((row * 80 + column) * 2 + 1)) & 0x7F;
  high = start | 0x08;
  low = start & 0x77;
  Answer v = Int<0x21>(0x3000);
  dosVersion = static_cast<uint16_t>((v.ax & 0xFF) * 100 + (v.ax >> 8));
  TitleBar();
  Clear(4, high);
  for (;;) {
    uint16_t key = Poll();
    if (key == 0x1B) break;
    if (key == 'A') {
      OpenA();
      do CycleA();
      while (!Leave(Poll()));
    } else if (key == 'E') {
      OpenE();
      do CycleE();
      while (!Leave(Poll()));
    } else if (key == 'J') {
      OpenJ();
      for (;;) {
        CycleJ();
        uint16_t pressed = Poll();
        if (pressed == 0x1B) break;
        if (pressed == kHome) Home();
      }
    } else if (key >= 'B' && key <= 'Q') {
      // A page it does not model: only the polls, until Escape.
      while (!Leave(Poll())) {
      }
      continue;
    } else {
      continue;
    }
    Clear(4, high);
  }
  DosExit(0);
}
