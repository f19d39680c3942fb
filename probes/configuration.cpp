#include "probes/configuration.h"

#include "frame/state.h"
#include "probes/dos_services.h"
#include "probes/machine.h"

uint8_t KeyboardType() {
  uint8_t type = 0;
  if (PeekByte(0x0000, 0x0497) & 0x10) type = 1;
  if (PeekByte(0x0000, 0x0496) & 0x10) type = 2;  // the enhanced keyboard flag wins
  return type;
}

// A drive DOS cannot ask (a CD-ROM, a network drive) fails with error 1,
// "invalid function", in AX: only an answer without the carry flag counts.
uint8_t FixedDiskCount() {
  uint8_t count = 0;
  for (uint8_t drive = 1; drive <= 10; ++drive) {
    Registers r = ZeroRegisters();
    r.ax = 0x4408;
    r.SetBL(drive);
    CallDos(r);
    if (!r.Carry() && r.AL() == 0x01) ++count;
  }
  return count;
}

// DOS 3.1 moved the count from offset 10h of the list of lists to 20h.
uint8_t BlockDeviceCount() {
  uint16_t version = DosVersionProbe();
  Registers r = CallWithAx(0x21, 0x5200);
  uint16_t offset = version <= 300 ? 0x10 : 0x20;
  return PeekByte(r.es, static_cast<uint16_t>(r.bx + offset));
}

// Selecting the current drive again changes nothing and returns the count.
uint8_t LogicalDriveCount() {
  uint8_t current = CurrentDrive();
  Registers r = ZeroRegisters();
  r.SetAH(0x0E);
  r.SetDL(current);
  CallDos(r);
  return r.AL();
}

uint8_t BootDrive() {
  Registers r = CallWithAx(0x21, 0x3305);
  return r.AL() == 0xFF ? 0 : r.DL();
}
