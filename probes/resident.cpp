#include "probes/resident.h"

#include "probes/machine.h"

namespace {

// What an installed program leaves after the check. The tests are chosen so
// that registers coming back unchanged always read as "not installed".
enum Answer { kAlIsFF, kAlIsZero, kAlNotZero };

bool Check(uint16_t ax, Answer answer) {
  Registers r = CallWithAx(0x2F, ax);
  switch (answer) {
    case kAlIsFF: return r.AL() == 0xFF;
    case kAlIsZero: return r.AL() == 0x00;
    default: return r.AL() != 0x00;
  }
}

}  // namespace

bool PrintInstalled() { return Check(0x0100, kAlIsFF); }
bool AssignInstalled() { return Check(0x0600, kAlIsFF); }
bool ShareInstalled() { return Check(0x1000, kAlIsFF); }
bool NlsfuncInstalled() { return Check(0x1400, kAlIsFF); }
bool AnsiSysInstalled() { return Check(0x1A00, kAlIsFF); }
bool DosShellActive() { return Check(0x4680, kAlIsZero); }
bool DoskeyInstalled() { return Check(0x4800, kAlNotZero); }
bool NetWareInstalled() { return Check(0x7A00, kAlIsFF); }
bool DisplaySysInstalled() { return Check(0xAD00, kAlIsFF); }
bool KeyboardInstalled() { return Check(0xAD80, kAlIsFF); }
bool GraftablInstalled() { return Check(0xB000, kAlIsFF); }
bool AppendInstalled() { return Check(0xB700, kAlIsFF); }
bool NetworkInstalled() { return Check(0xB800, kAlNotZero); }

// BX holds the number of CD-ROM drive letters.
bool CdRomInstalled() {
  Registers r = CallWithAx(0x2F, 0x1500);
  return r.bx != 0;
}
