// Page Q, the mouse: thirteen rows from the mouse driver, the number of
// buttons from the reset when the page opens.
#include "bench/calib/calib.h"

namespace calib {
namespace {

const char* const kLabelsQ[15] = {
    "Anzahl der Maustasten:", "Maus-Typ:", "Verwendeter IRQ:", "Version des Maustreibers:", 0,
    "Linke Maustaste:", "Mittlere Maustaste:", "Rechte Maustaste:", 0,
    "Internat. Sprachcode:", "Aktive Bildschirmseite:", "Horizontale Mickeys:", "Vertikale Mickeys:",
    "DoubleSpeed Grenze:", "Puffergröße Mausstatus:"};
const char* const kTypes[6] = {"unbekannt", "Bus-Maus", "serielle Maus", "InPort-Maus", "PS/2-Maus", "HP-Maus"};

struct PageQ {
  Cells label[15], source;
  Cells summary, empty, types[6], ps2, pressed[2];
  Cells value;  // a number's cells, made anew for each row
} q;

inline Answer Mouse(uint16_t function) { return Int<0x33>(function); }

// Digits of v in value's cells before end; returns where they begin.
uint8_t Digits(uint16_t v, uint8_t end) {
  do {
    q.value.cell[--end] = static_cast<uint16_t>(('0' + v % 10) | high << 8);
    v /= 10;
  } while (v);
  return end;
}

// A number in decimal as cells, a minus before a negative one, and a tail
// of characters behind it.
const Cells& Decimal(int16_t v, const char* tail = "") {
  uint16_t u = static_cast<uint16_t>(v < 0 ? -static_cast<int32_t>(v) : v);
  uint8_t at = Digits(u, 8);
  if (v < 0) q.value.cell[--at] = static_cast<uint16_t>('-' | high << 8);
  uint8_t len = 0;
  for (uint8_t i = at; i < 8; ++i) q.value.cell[len++] = q.value.cell[i];
  for (; *tail; ++tail) q.value.cell[len++] = static_cast<uint16_t>(static_cast<uint8_t>(*tail) | high << 8);
  q.value.len = len;
  return q.value;
}

void Open() {
  for (uint8_t i = 0; i < 15; ++i)
    if (kLabelsQ[i]) Make(q.label[i], kLabelsQ[i], high);
  Make(q.source, "Interrupt 33h", high);
  for (uint8_t i = 0; i < 6; ++i) Make(q.types[i], kTypes[i], high);
  Make(q.ps2, "PS/2-Modus", high);
  Make(q.pressed[0], "nicht gedrückt      ", high);
  Make(q.pressed[1], "gedrückt      ", high);
  q.empty.len = 0;
  // The opening's one reset of the driver, where a handler is there.
  q.summary.len = 0;
  Answer vector = Int<0x21>(0x3533);
  if (vector.es != 0 || vector.bx != 0) {
    Answer r = Mouse(0x0000);
    if (r.ax != 0 && r.bx != 0) {
      const Cells& c = Decimal(static_cast<int16_t>(r.bx), "-Tasten Maus");
      q.summary = c;
    }
  }
  Frame("M A U S", true, 36, "<Escape>");
}

void Cycle() {
  if (q.summary.len == 0) {
    for (uint8_t i = 0; i < 15; ++i)
      if (kLabelsQ[i]) Row(static_cast<uint8_t>(i + 1), q.label[i], q.empty, q.source);
    return;
  }
  Row(1, q.label[0], q.summary, q.source);
  {
    uint8_t type = static_cast<uint8_t>(Mouse(0x0024).cx >> 8);
    Row(2, q.label[1], q.types[type >= 1 && type <= 5 ? type : 0], q.source);
  }
  {
    uint8_t irq = static_cast<uint8_t>(Mouse(0x0024).cx);
    Row(3, q.label[2], irq == 0 ? q.ps2 : Decimal(irq), q.source);
  }
  {
    uint16_t bx = Mouse(0x0024).bx;
    uint8_t minor = static_cast<uint8_t>(bx);
    uint8_t at = Digits(minor, 8);
    if (minor < 10) q.value.cell[--at] = static_cast<uint16_t>('0' | high << 8);
    q.value.cell[--at] = static_cast<uint16_t>('.' | high << 8);
    at = Digits(bx >> 8, at);
    Put(At(5, 12), q.label[3]);
    Put(At(35, 12), q.value.cell + at, static_cast<uint16_t>(8 - at));
    Put(At(60, 12), q.source);
  }
  Row(6, q.label[5], q.pressed[(Mouse(0x0003).bx & 0x01) != 0], q.source);
  Row(7, q.label[6], q.pressed[(Mouse(0x0003).bx & 0x04) != 0], q.source);
  Row(8, q.label[7], q.pressed[(Mouse(0x0003).bx & 0x02) != 0], q.source);
  Row(10, q.label[9], Decimal(static_cast<int16_t>(Mouse(0x0023).bx)), q.source);
  Row(11, q.label[10], Decimal(static_cast<int16_t>(Mouse(0x001E).bx)), q.source);
  Row(12, q.label[11], Decimal(static_cast<int16_t>(Mouse(0x001B).bx)), q.source);
  Row(13, q.label[12], Decimal(static_cast<int16_t>(Mouse(0x001B).cx)), q.source);
  Row(14, q.label[13], Decimal(static_cast<int16_t>(Mouse(0x001B).dx)), q.source);
  Row(15, q.label[14], Decimal(static_cast<int16_t>(Mouse(0x0015).bx), " Byte"), q.source);
}

}  // namespace

extern const Page kPageQ = {'Q', Open, Cycle, 0};

}  // namespace calib
