// Resident DOS programs that answer their installation check on the
// multiplex interrupt.
#include "platform/simulated/pc.h"

namespace sim {
namespace {

struct Resident {
  bool ResidentProfile::*loaded;
  uint16_t check;  // AX of the installation check
  uint8_t answer;  // AL the program leaves
};

const Resident kResidents[] = {
    {&ResidentProfile::print, 0x0100, 0xFF},
    {&ResidentProfile::assign, 0x0600, 0xFF},
    {&ResidentProfile::share, 0x1000, 0xFF},
    {&ResidentProfile::nlsfunc, 0x1400, 0xFF},
    {&ResidentProfile::ansiSys, 0x1A00, 0xFF},
    {&ResidentProfile::dosShell, 0x4680, 0x00},
    {&ResidentProfile::doskey, 0x4800, 0xFF},
    {&ResidentProfile::netWare, 0x7A00, 0xFF},
    {&ResidentProfile::displaySys, 0xAD00, 0xFF},
    {&ResidentProfile::keyboard, 0xAD80, 0xFF},
    {&ResidentProfile::graftabl, 0xB000, 0xFF},
    {&ResidentProfile::append, 0xB700, 0xFF},
    {&ResidentProfile::network, 0xB800, 0xFF},
};

}  // namespace

void InstallResidentPrograms(Pc& pc) {
  const ResidentProfile& loaded = pc.profile().resident;
  for (const Resident& res : kResidents) {
    if (!(loaded.*res.loaded)) continue;
    uint8_t answer = res.answer;
    pc.SetMultiplexAnswer(res.check, [answer](Registers& r) { r.SetAL(answer); });
  }
  if (loaded.cdRomDrives != 0) {
    uint16_t drives = loaded.cdRomDrives;
    // The first CD-ROM letter: the description's first 'c' drive, else D:.
    size_t first = pc.profile().dosSettings.drives.find('c');
    uint16_t letter = static_cast<uint16_t>(first == std::string::npos ? 3 : first);
    pc.SetMultiplexAnswer(0x1500, [drives, letter](Registers& r) {
      r.bx = drives;
      r.cx = letter;
    });
  }
}

}  // namespace sim
