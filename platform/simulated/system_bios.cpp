// The system BIOS: equipment, memory sizes, waits.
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
  pc.HookInterrupt(0x15, [&pc](Registers& r) {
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
