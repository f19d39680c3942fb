// Page I, the memory: DOS's and the BIOS's counts, the expanded memory
// manager, the extended memory driver and the video memory.
#include "bench/calib/calib.h"

namespace calib {
namespace {

const char* const kLabelsI[15] = {
    "Hauptspeicher gesamt:", "Hauptspeicher gesamt:", "Hauptspeicher frei:", "Allocation-Strategie:", 0,
    "Expanded Memory:",      "Expanded Memory frei:", "EMM-Treiber Version:", 0,
    "XMS-Treiber installiert:", "Extended Memory frei:", 0,
    "RAM auf der Grafikkarte:", "RAM-Größe pro Bildschirm:", 0};
const char* const kSourcesI[15] = {
    "0000h:0413h Word", "Interrupt 12h",    "DOS-Funktion 48h", "DOS-Funktion 58h", 0,
    "Interrupt 67h",    "Interrupt 67h",    "Interrupt 67h",    0,
    "DOS-Funktion 2Fh", "Interrupt 15h",    0,
    "0000h:0487h Byte", "0000h:044Ch Word", 0};
const char* const kStrategies[4] = {"   first fit", "   best fit", "   last fit", "   (unbekannt)"};
const char* const kVideoRam[5] = {"   64 KB", "   128 KB", "   192 KB", "   256 KB (oder mehr)", "   512 KB"};
const char kEmsName[] = "EMMXXXX0";

struct PageI {
  Cells label[15], source[15];
  Cells strategy[4], videoRam[5];
  Cells undetermined, atOnly, yes, no, noVersion;
  Cells kilobyte, byte;
  Cells value;
  bool atClass;
} m;

void Open() {
  for (uint8_t i = 0; i < 15; ++i)
    if (kLabelsI[i]) {
      Make(m.label[i], kLabelsI[i], high);
      Make(m.source[i], kSourcesI[i], high);
    }
  for (uint8_t i = 0; i < 4; ++i) Make(m.strategy[i], kStrategies[i], high);
  for (uint8_t i = 0; i < 5; ++i) Make(m.videoRam[i], kVideoRam[i], high);
  Make(m.undetermined, "(nicht ermittelbar)", high);
  Make(m.atOnly, "   (nur bei AT)", high);
  Make(m.yes, "    JA", high);
  Make(m.no, "  NEIN", high);
  Make(m.noVersion, "  0.00", high);
  Make(m.kilobyte, " Kilobyte", high);
  Make(m.byte, " Byte", high);
  // VELKOR takes the machine's class once, at its start.
  m.atClass = Peek8(0xF000, 0xFFFE) == 0xFC;
  Frame("S P E I C H E R  -  A U S W E R T U N G", true, 36, "<Escape>");
}

// A count of KB: a minus in front of a negative one, blanks up to six,
// " Kilobyte" behind.
const Cells& Kilobytes(int32_t v) {
  uint16_t* c = m.value.cell;
  uint8_t n;
  if (v >= 0) {
    n = Decimal(c, static_cast<uint32_t>(v), 6, ' ');
  } else {
    uint16_t digits[11];
    uint8_t d = Decimal(digits + 1, static_cast<uint32_t>(-v));
    digits[0] = Cell('-');
    n = 0;
    for (; n + d + 1 < 6; ++n) c[n] = Cell(' ');
    __builtin_memcpy(c + n, digits, (d + 1) * 2u);
    n = static_cast<uint8_t>(n + d + 1);
  }
  __builtin_memcpy(c + n, m.kilobyte.cell, m.kilobyte.len * 2u);
  m.value.len = static_cast<uint8_t>(n + m.kilobyte.len);
  return m.value;
}

// The manager's vector and, when it is set, its name behind it: the vector
// asked again, the name compared up to the first difference.
bool EmsPresent() {
  Answer v = Int<0x21>(0x3567);
  if (v.es == 0 && v.bx == 0) return false;
  v = Int<0x21>(0x3567);
  for (uint8_t i = 0; i < 8; ++i)
    if (Peek8(v.es, static_cast<uint16_t>(0x0A + i)) != static_cast<uint8_t>(kEmsName[i])) return false;
  return true;
}

const Cells& EmsKilobytes(bool total) {
  if (!EmsPresent()) return m.undetermined;
  Answer r = Int<0x67>(0x4200);
  if (r.ax >> 8) return Kilobytes(0);
  return Kilobytes(static_cast<int32_t>(static_cast<uint32_t>(total ? r.dx : r.bx) * 16u));
}

const Cells& EmsVersion() {
  if (!EmsPresent()) return m.undetermined;
  Answer r = Int<0x67>(0x4600);
  uint8_t version = (r.ax >> 8) ? 0 : static_cast<uint8_t>(r.ax);
  if (version == 0) return m.noVersion;
  uint16_t* c = m.value.cell;
  c[0] = c[1] = c[2] = Cell(' ');
  c[3] = Cell(static_cast<uint8_t>("0123456789ABCDEF"[version >> 4]));
  c[4] = Cell('.');
  c[5] = Cell(static_cast<uint8_t>("0123456789ABCDEF"[version & 15]));
  m.value.len = 6;
  return m.value;
}

const Cells& Xms() {
  if (!m.atClass) return m.atOnly;
  return static_cast<uint8_t>(Int<0x2F>(0x4300).ax) == 0x80 ? m.yes : m.no;
}

const Cells& Extended() {
  if (!m.atClass) return m.atOnly;
  Answer v = Int<0x21>(0x3515);
  if (v.es == 0 && v.bx == 0) return m.undetermined;
  return Kilobytes(Int<0x15>(0x8800).ax);
}

const Cells& VideoRam() {
  uint8_t b = Peek8(0, 0x0487);
  return m.videoRam[(b & 0x10) ? 4 : (b >> 5) & 3];
}

const Cells& ScreenBuffer() {
  uint16_t* c = m.value.cell;
  c[0] = c[1] = Cell(' ');
  uint8_t n = static_cast<uint8_t>(2 + Decimal(c + 2, Peek16(0, 0x044C)));
  __builtin_memcpy(c + n, m.byte.cell, m.byte.len * 2u);
  m.value.len = static_cast<uint8_t>(n + m.byte.len);
  return m.value;
}

void Cycle() {
  Row(1, m.label[0], Kilobytes(static_cast<int16_t>(Peek16(0, 0x0413))), m.source[0]);
  Row(2, m.label[1], Kilobytes(static_cast<int16_t>(Int<0x12>(0).ax)), m.source[1]);
  {
    // Only "not enough memory" comes with the largest block in BX.
    Answer r = Int<0x21>(0x4800, 0xFFFF);
    Row(3, m.label[2], Kilobytes(r.ax == 8 ? static_cast<int16_t>(r.bx >> 6) : -1), m.source[2]);
  }
  {
    uint16_t s = Int<0x21>(0x5800).ax;
    Row(4, m.label[3], m.strategy[s < 3 ? s : 3], m.source[3]);
  }
  Row(6, m.label[5], EmsKilobytes(true), m.source[5]);
  Row(7, m.label[6], EmsKilobytes(false), m.source[6]);
  Row(8, m.label[7], EmsVersion(), m.source[7]);
  Row(10, m.label[9], Xms(), m.source[9]);
  Row(11, m.label[10], Extended(), m.source[10]);
  Row(13, m.label[12], VideoRam(), m.source[12]);
  Row(14, m.label[13], ScreenBuffer(), m.source[13]);
}

}  // namespace

extern const Page kPageI = {'I', Open, Cycle, 0};

}  // namespace calib
