#include "probes/bios.h"

#include "probes/machine.h"

namespace {

const uint16_t kBiosData = 0x0000;  // the BIOS data area as 0000h:04xxh
const uint16_t kRom = 0xF000;
const char* const kUnknown = "nicht erkannt";
const char* const kUnknownBracketed = "(nicht erkannt)";

struct ByteName {
  uint8_t value;
  const char* name;
};

const ByteName kComputerTypes[] = {
    {0xFF, "IBM-PC"},     {0xFE, "PC/XT komp."}, {0xFD, "IBM-PC jr."},
    {0xFC, "PC/AT komp."}, {0xD9, "Peacock XT"}, {0x4B, "MicroMint XT"},
};

const ByteName kMonitorTypes[] = {
    {0xF8, "CGA-Monitor"}, {0xF9, "EGA-Monitor"}, {0xFB, "Monochrom"},
};

// By mode number; modes beyond the table are not recognised.
const char* const kBiosModeNames[] = {
    "CGA 40x25 Monochrom",   "CGA 40x25 Color",       "CGA 80x25 Monochrom",
    "CGA 80x25 Color",       "CGA 320x200 Color",     "CGA 320x200 Monochrom",
    "CGA 640x200 Monochrom", "Text Monochrom",        "PC jr. 160x200 Color",
    "PC jr. 320x200 Color",  "PC jr. 640x200 Color",  "EGA intern",
    "EGA intern",            "EGA 320x200 Color",     "EGA 640x200 Color",
    "EGA 640x350 Monochrom", "EGA 640x350 Color",     "VGA-Modus",
    "VGA-Modus",             "VGA-Modus",
};

const char* const kCallModeNames[] = {
    "40x25 Monochrom", "40x25 Color",       "80x25 Monochrom",   "80x25 Color",
    "320x200 Color",   "320x200 Monochrom", "640x200 Monochrom", "80x25 Monochrom",
};

// Equipment word bits 5-4.
const char* const kInitialModeNames[] = {
    "(nicht erkannt)", "40x25 Color", "80x25 Color", "80x25 Monochrom",
};

// By display combination code; 0 marks codes without a text of their own.
const char* const kCombinationNames[] = {
    "nicht vorhanden",       "Monochrom-Ausrüstung", "CGA mit Farb-Monitor",
    0,                       "EGA mit Farb-Monitor", "EGA mit Mono-Monitor",
    "PGS mit Farb-Monitor",  "VGA mit Mono-Monitor", "VGA mit Farb-Monitor",
    0,                       0,                      "MCGA mit Mono-Monitor",
    "MCGA mit Farb-Monitor",
};

template <unsigned N>
const char* NameOf(const ByteName (&table)[N], uint8_t value) {
  for (const ByteName& e : table)
    if (e.value == value) return e.name;
  return kUnknown;
}

template <unsigned N>
const char* Entry(const char* const (&table)[N], unsigned index) {
  return index < N ? table[index] : 0;
}

uint16_t PortTableWord(uint16_t first, uint8_t n) {
  return PeekWord(kBiosData, static_cast<uint16_t>(first + 2u * (n - 1u)));
}

Registers VideoCall(uint16_t ax) { return CallWithAx(0x10, ax); }

}  // namespace

uint8_t PrinterStatus(uint8_t n) {
  Registers r = ZeroRegisters();
  r.ax = 0x0200;
  r.dx = static_cast<uint16_t>(n - 1u);
  CallInterrupt(0x17, r);
  // A BIOS that does not know the port returns without touching AH.
  return r.AH() == 0x02 ? 0x00 : r.AH();
}

uint16_t ParallelPortAddress(uint8_t n) { return PortTableWord(0x0408, n); }

uint16_t SerialStatus(uint8_t n) {
  Registers r = ZeroRegisters();
  r.ax = 0x0300;
  r.dx = static_cast<uint16_t>(n - 1u);
  CallInterrupt(0x14, r);
  return r.ax == 0x0300 ? 0x0000 : r.ax;
}

uint16_t SerialPortAddress(uint8_t n) { return PortTableWord(0x0400, n); }

bool EbdaInPrinterTable() {
  // ES:BX come in as 0000h:0000h, which is no table: some BIOSes clear the
  // carry without setting them. A BIOS without the function sets the carry
  // with AH = 80h or 86h.
  Registers r = CallWithAx(0x15, 0xC000);
  if (!r.Carry() && r.AH() == 0 && (r.es | r.bx) != 0 && PeekWord(r.es, r.bx) >= 4 &&
      (PeekByte(r.es, static_cast<uint16_t>(r.bx + 5)) & 0x04))
    return true;
  // Where the BIOS does not tell: the segment right below 640 KB that
  // interrupt 12h leaves out. A memory manager that moves the area and
  // gives the kilobyte back is told only by the table.
  uint16_t kb = CallWithAx(0x12, 0).ax;
  return kb < 640 && ParallelPortAddress(4) == static_cast<uint16_t>(kb * 64u);
}

const char* ComputerTypeName() { return NameOf(kComputerTypes, PeekByte(kRom, 0xFFFE)); }

Text BiosDateText() {
  Text t;
  PeekBytes(kRom, 0xFFF5, t.ch, 8);
  for (uint8_t i = 0; i < 8; ++i)
    if (t.ch[i] < 0x20) return Text(kUnknown);
  t.len = 8;
  return t;
}

bool CoprocessorInstalled() { return (PeekByte(kBiosData, 0x0410) & 0x02) != 0; }

uint16_t EquipmentWord() {
  return CallWithAx(0x11, 0).ax;
}

bool DiskettesInstalled() { return (EquipmentWord() & 0x0001) != 0; }

uint8_t DisketteDriveCount() { return static_cast<uint8_t>(((EquipmentWord() >> 6) & 0x03) + 1); }

Text InitialVideoModeName() { return Text(kInitialModeNames[(EquipmentWord() >> 4) & 0x03]); }

bool GamePortInstalled() { return (EquipmentWord() & 0x1000) != 0; }

uint8_t SerialPortCount() { return static_cast<uint8_t>((EquipmentWord() >> 9) & 0x07); }

uint8_t PrinterCount() { return static_cast<uint8_t>(EquipmentWord() >> 14); }

uint8_t BiosVideoMode() { return PeekByte(kBiosData, 0x0449); }

Text VideoModeName() {
  const char* name = Entry(kBiosModeNames, BiosVideoMode());
  return Text(name ? name : kUnknownBracketed);
}

uint8_t ActiveDisplayPage() { return PeekByte(kBiosData, 0x0462); }
uint16_t ScreenColumns() { return PeekWord(kBiosData, 0x044A); }
uint8_t ScreenRows() { return static_cast<uint8_t>(PeekByte(kBiosData, 0x0484) + 1); }
uint8_t CharacterHeight() { return PeekByte(kBiosData, 0x0485); }
uint16_t ScreenBufferSize() { return PeekWord(kBiosData, 0x044C); }
uint16_t PageStartOffset() { return PeekWord(kBiosData, 0x044E); }
uint16_t CrtControllerPort() { return PeekWord(kBiosData, 0x0463); }

uint16_t VideoRamSize() {
  uint8_t b = PeekByte(kBiosData, 0x0487);
  if (b & 0x10) return 512;
  return static_cast<uint16_t>(64u * (((b >> 5) & 0x03) + 1u));
}

const char* MonitorTypeName() { return NameOf(kMonitorTypes, PeekByte(kBiosData, 0x0488)); }

bool EgaVgaPresent() { return PeekByte(kBiosData, 0x04A8) != 0; }

VideoModeAnswer CurrentVideoMode() {
  Registers r = VideoCall(0x0F00);
  const char* name = Entry(kCallModeNames, r.AL());
  VideoModeAnswer a;
  a.name = name ? name : kUnknownBracketed;
  a.page = r.BH();
  return a;
}

uint8_t CurrentVideoModeNumber() { return VideoCall(0x0F00).AL(); }

bool LightPenDetected() { return VideoCall(0x0400).AH() == 0x01; }

uint16_t DisplayCombination(uint8_t which) {
  Registers r = VideoCall(0x1A00);
  if (r.AL() != 0x1A) return 0xFFFF;
  return which == 1 ? r.BL() : r.BH();
}

const char* DisplayCombinationName(int16_t code) {
  const char* name = code < 0 ? 0 : Entry(kCombinationNames, static_cast<unsigned>(code));
  return name ? name : kUnknown;
}
