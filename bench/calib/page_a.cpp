// Page A, the hardware configuration: fifteen rows of looked-up names and
// counts.
#include "bench/calib/calib.h"

namespace calib {
namespace {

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

void Open() {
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
void Cycle() {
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

}  // namespace

extern const Page kPageA = {'A', Open, Cycle, 0};

}  // namespace calib
