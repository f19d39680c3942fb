#include "probes/cmos.h"

#include "probes/machine.h"
#include "screen/format.h"

namespace {

// Three clock registers, read in the order given, as "xx" sep "xx" sep "xx".
Text ClockText(uint8_t first, uint8_t second, uint8_t third, char separator) {
  Text t = HexByte(ReadCmos(first));
  t.Append(separator);
  t.Append(HexByte(ReadCmos(second)));
  t.Append(separator);
  t.Append(HexByte(ReadCmos(third)));
  return t;
}

uint8_t HardDiskType(uint8_t nibble, uint8_t extendedRegister) {
  return nibble == 0x0F ? ReadCmos(extendedRegister) : nibble;
}

// The high byte's register is read first.
uint16_t CmosWord(uint8_t lowRegister) {
  uint8_t high = ReadCmos(static_cast<uint8_t>(lowRegister + 1));
  uint8_t low = ReadCmos(lowRegister);
  return static_cast<uint16_t>((high << 8) | low);
}

const char* const kDisketteTypes[] = {
    "(nicht eingetragen)", "5.25\", 360 KB", "5.25\", 1.2 MB", "3.5\", 720 KB", "3.5\", 1.44 MB",
};

}  // namespace

uint8_t ReadCmos(uint8_t reg) {
  PortOut(CmosIndexPort, reg);
  return PortIn(CmosDataPort);
}

Text CmosTimeText() { return ClockText(0x04, 0x02, 0x00, ':'); }
Text CmosDateText() { return ClockText(0x07, 0x08, 0x09, '.'); }

Text DisketteTypeName(uint8_t type) {
  if (type < sizeof kDisketteTypes / sizeof kDisketteTypes[0]) return Text(kDisketteTypes[type]);
  return Text("(Typ unbekannt)");
}

Text DisketteTypeA() { return DisketteTypeName(static_cast<uint8_t>(ReadCmos(0x10) >> 4)); }
Text DisketteTypeB() { return DisketteTypeName(ReadCmos(0x10) & 0x0F); }

uint8_t HardDiskType1() { return HardDiskType(static_cast<uint8_t>(ReadCmos(0x12) >> 4), 0x19); }
uint8_t HardDiskType2() { return HardDiskType(ReadCmos(0x12) & 0x0F, 0x1A); }

uint16_t CmosBaseMemory() { return CmosWord(0x15); }

// The registers hold the size in KB, and that is what is shown: rounding it
// down to 512 KB and adding 384 would report memory a machine does not have.
uint16_t CmosExtendedMemory() { return CmosWord(0x17); }

uint8_t CmosStatusRegister(uint8_t n) { return ReadCmos(static_cast<uint8_t>(n + 9)); }
uint8_t CmosDiagnosticStatus() { return ReadCmos(0x0E); }
uint8_t CmosShutdownStatus() { return ReadCmos(0x0F); }
uint8_t CmosEquipmentByte() { return ReadCmos(0x14); }
