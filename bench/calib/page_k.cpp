// Page K, DOS in general: fifteen rows of DOS calls, the clock and the
// timer ticks.
#include "bench/calib/calib.h"

namespace calib {
namespace {

const char* const kLabelsK[15] = {
    "DOS-Version:",       "Länder-Code:",      "Hersteller-Code:", "Codepage beim Start:", "Codepage aktuell:",
    "Parameter-Zeichen:", "Aktuelles Laufwerk:", "Break-Test:",    "Verify-Test:",        "Allocation-Strategie:",
    "System-Datum:",      "System-Zeit:",      "Timer-Ticks:",     "24-Stunden Flag:",    "Rechner läuft seit:"};
const char* const kSourcesK[15] = {
    "DOS-Funktion 30h", "DOS-Funktion 38h", "DOS-Funktion 30h", "DOS-Funktion 66h", "DOS-Funktion 66h",
    "DOS-Funktion 37h", "DOS-Funktion 19h", "DOS-Funktion 33h", "DOS-Funktion 54h", "DOS-Funktion 58h",
    "DOS-Funktion 2Ah", "DOS-Funktion 2Ch", "0000h:046Ch Long", "0000h:0470h Byte", "Timestamp 'CON:'"};
const char* const kStrategies[4] = {"first fit  ", "best fit   ", "last fit   ", "(unbekannt)"};

struct PageK {
  Cells label[15], source[15];
  Cells fromDos33, active, inactive, strategy[4];
  Cells version, switchChar, drive, value;
} k;

void Open() {
  for (uint8_t i = 0; i < 15; ++i) {
    Make(k.label[i], kLabelsK[i], high);
    Make(k.source[i], kSourcesK[i], high);
  }
  Make(k.fromDos33, "(ab DOS V 3.3)", high);
  Make(k.active, "aktiv      ", high);
  Make(k.inactive, "nicht aktiv      ", high);
  for (uint8_t i = 0; i < 4; ++i) Make(k.strategy[i], kStrategies[i], high);
  Make(k.version, "  ?.??", high);
  Make(k.switchChar, "    ?", high);
  Make(k.drive, "    ?:", high);
  Frame("B E T R I E B S S Y S T E M   A L L G .", true, 36, "<Escape>");
}

const Cells& Right6(uint32_t v) {
  k.value.len = Decimal(k.value.cell, v, 6, ' ');
  return k.value;
}

const Cells& Active(bool on) { return on ? k.active : k.inactive; }

void Cycle() {
  {
    // The major's first digit, a point and the minor's first two, a zero in
    // front of one below ten.
    Answer r = Int<0x21>(0x3000);
    uint8_t major = static_cast<uint8_t>(r.ax), minor = static_cast<uint8_t>(r.ax >> 8);
    uint16_t* c = k.version.cell;
    c[2] = Cell(static_cast<uint8_t>('0' + (major >= 100 ? major / 100 : major >= 10 ? major / 10 : major)));
    if (minor < 10) {
      c[4] = Cell('0');
      c[5] = Cell(static_cast<uint8_t>('0' + minor));
    } else if (minor < 100) {
      c[4] = Cell(static_cast<uint8_t>('0' + minor / 10));
      c[5] = Cell(static_cast<uint8_t>('0' + minor % 10));
    } else {
      c[4] = Cell(static_cast<uint8_t>('0' + minor / 100));
      c[5] = Cell(static_cast<uint8_t>('0' + minor / 10 % 10));
    }
    Row(1, k.label[0], k.version, k.source[0]);
  }
  Row(2, k.label[1], Right6(static_cast<uint8_t>(Int<0x21, true>(0x3800, 0, Offset(scratch)).bx)), k.source[1]);
  Row(3, k.label[2], Right6(Int<0x21>(0x3000).bx >> 8), k.source[2]);
  if (dosVersion < 330) {
    Row(4, k.label[3], k.fromDos33, k.source[3]);
    Row(5, k.label[4], k.fromDos33, k.source[4]);
  } else {
    Row(4, k.label[3], Right6(Int<0x21>(0x6601).dx), k.source[3]);
    Row(5, k.label[4], Right6(Int<0x21>(0x6601).bx), k.source[4]);
  }
  {
    Answer r = Int<0x21>(0x3700);
    k.switchChar.cell[4] = Cell(static_cast<uint8_t>(r.ax) == 0xFF ? 0 : static_cast<uint8_t>(r.dx));
    Row(6, k.label[5], k.switchChar, k.source[5]);
  }
  k.drive.cell[4] = Cell(static_cast<uint8_t>('A' + Int<0x21>(0x1900).ax));
  Row(7, k.label[6], k.drive, k.source[6]);
  Row(8, k.label[7], Active(static_cast<uint8_t>(Int<0x21>(0x3300).dx) == 1), k.source[7]);
  Row(9, k.label[8], Active(static_cast<uint8_t>(Int<0x21>(0x5400).ax) == 1), k.source[8]);
  {
    uint16_t s = Int<0x21>(0x5800).ax;
    Row(10, k.label[9], k.strategy[s < 3 ? s : 3], k.source[9]);
  }
  {
    Answer r = Int<0x21>(0x2A00);
    uint16_t* c = k.value.cell;
    uint8_t n = Decimal(c, static_cast<uint8_t>(r.dx), 2);
    c[n++] = Cell('.');
    n = static_cast<uint8_t>(n + Decimal(c + n, r.dx >> 8, 2));
    c[n++] = Cell('.');
    k.value.len = static_cast<uint8_t>(n + Decimal(c + n, r.cx, 4));
    Row(11, k.label[10], k.value, k.source[10]);
  }
  {
    Answer r = Int<0x21>(0x2C00);
    uint16_t* c = k.value.cell;
    uint8_t n = Decimal(c, r.cx >> 8, 2);
    c[n++] = Cell(':');
    n = static_cast<uint8_t>(n + Decimal(c + n, static_cast<uint8_t>(r.cx), 2));
    c[n++] = Cell(':');
    k.value.len = static_cast<uint8_t>(n + Decimal(c + n, r.dx >> 8, 2));
    Row(12, k.label[11], k.value, k.source[11]);
  }
  {
    // The blanks behind cover the digits of a longer count.
    uint16_t low = Peek16(0, 0x046C);
    uint32_t ticks = static_cast<uint32_t>(Peek16(0, 0x046E)) << 16 | low;
    uint8_t n = Decimal(k.value.cell, ticks);
    for (uint8_t i = 0; i < 8; ++i) k.value.cell[n++] = Cell(' ');
    k.value.len = n;
    Row(13, k.label[12], k.value, k.source[12]);
  }
  k.value.len = Decimal(k.value.cell, Peek8(0, 0x0470));
  Row(14, k.label[13], k.value, k.source[13]);
  {
    Answer r = Int<0x21>(0x5700);
    uint16_t date = 0, time = 0;
    if (!(r.flags & 1)) {
      date = r.dx;
      time = r.cx;
    }
    uint16_t* c = k.value.cell;
    uint8_t n = Decimal(c, date & 0x1F);
    c[n++] = Cell('.');
    n = static_cast<uint8_t>(n + Decimal(c + n, (date >> 5) & 0x0F));
    c[n++] = Cell('.');
    n = static_cast<uint8_t>(n + Decimal(c + n, (date >> 9) + 1980u));
    c[n++] = Cell(' ');
    c[n++] = Cell(' ');
    n = static_cast<uint8_t>(n + Decimal(c + n, time >> 11));
    c[n++] = Cell(':');
    k.value.len = static_cast<uint8_t>(n + Decimal(c + n, (time >> 5) & 0x3F));
    Row(15, k.label[14], k.value, k.source[14]);
  }
}

}  // namespace

extern const Page kPageK = {'K', Open, Cycle, 0};

}  // namespace calib
