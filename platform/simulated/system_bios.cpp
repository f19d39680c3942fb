// The system BIOS: equipment, memory sizes, waits.
#include <memory>

#include "platform/simulated/addresses.h"
#include "platform/simulated/pc.h"

namespace sim {

void InstallSystemBios(Pc& pc) {
  const BiosProfile& bios = pc.profile().bios;
  pc.Store16(bda::kEquipment, bios.equipment);
  pc.Store16(bda::kBaseMemoryKb, bios.baseMemoryKb);
  // The extended data area's first byte counts its kilobytes; the ports
  // name its segment in 040Eh.
  if (bios.ebdaSegment != 0) pc.Store8(Pc::Linear(bios.ebdaSegment, 0), bios.ebdaKb);
  pc.StoreBytes(Pc::Linear(bios.configurationAt.segment, bios.configurationAt.offset), bios.configuration.data(),
                bios.configuration.size());

  pc.HookInterrupt(0x11, [&pc](Registers& r) { r.ax = pc.Read16(bda::kEquipment); });
  pc.HookInterrupt(0x12, [&pc](Registers& r) { r.ax = pc.Read16(bda::kBaseMemoryKb); });
  // The PS/2 pointing device's BIOS: enabled at start where a mouse driver
  // for it (type 4) took it over.
  const MouseProfile& mouse = pc.profile().mouse;
  auto pointingEnabled = std::make_shared<bool>(mouse.driver && mouse.type == 4);
  pc.HookInterrupt(0x15, [&pc, pointingEnabled](Registers& r) {
    if (r.AH() == 0xC2 && (pc.Read16(bda::kEquipment) & 0x0004) && r.AL() <= 0x07) {
      bool ok = true;
      switch (r.AL()) {
        case 0x00:  // enable (BH 01h) or disable (BH 00h)
          ok = r.BH() <= 1;
          if (ok) *pointingEnabled = r.BH() == 1;
          break;
        case 0x01:  // reset: disabled, device ID 00h, AAh the test passed
          *pointingEnabled = false;
          r.bx = 0x00AA;
          break;
        case 0x05:  // initialize: disabled, with the packet size in BH
          *pointingEnabled = false;
          break;
        case 0x06:  // BH 00h: the status, bit 5 enabled; resolution 4 per mm, 100 samples a second
          ok = r.BH() == 0x00;
          if (ok) {
            r.SetBL(*pointingEnabled ? 0x20 : 0x00);
            r.SetCL(0x02);
            r.SetDL(100);
          }
          break;
        default: break;
      }
      r.SetAH(ok ? 0x00 : 0x01);  // 01h: invalid function
      if (ok) r.flags &= static_cast<uint16_t>(~Registers::kCarryFlag);
      else r.flags |= Registers::kCarryFlag;
      return;
    }
    if (r.AH() == 0x86 && pc.profile().bios.waitService) {
      pc.Wait((static_cast<int64_t>(r.cx) << 16) | r.dx);
      r.flags &= static_cast<uint16_t>(~Registers::kCarryFlag);
      return;
    }
    if (r.AH() == 0x88 && pc.profile().memory.extendedSizeService) {
      r.ax = pc.profile().memory.extendedKb;
      r.flags &= static_cast<uint16_t>(~Registers::kCarryFlag);
      return;
    }
    if (r.AH() == 0xC0 && !pc.profile().bios.configuration.empty()) {
      r.es = pc.profile().bios.configurationAt.segment;
      r.bx = pc.profile().bios.configurationAt.offset;
      r.SetAH(0x00);
      r.flags &= static_cast<uint16_t>(~Registers::kCarryFlag);
      return;
    }
    // A function this BIOS does not have: an XT's cassette entry and an
    // AT's default both answer so.
    r.SetAH(0x86);
    r.flags |= Registers::kCarryFlag;
  });
}

}  // namespace sim
