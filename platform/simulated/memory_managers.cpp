// The memory drivers of CONFIG.SYS: an expanded memory manager on interrupt
// 67h and the installation check of an extended memory driver.
#include "platform/simulated/pc.h"

namespace sim {

void InstallMemoryManagers(Pc& pc) {
  const MemoryProfile& m = pc.profile().memory;
  if (m.ems) {
    pc.HookInterrupt(0x67, [&pc](Registers& r) {
      const MemoryProfile& m = pc.profile().memory;
      uint8_t function = r.AH();
      if (m.emsStatus != 0) {
        r.SetAH(m.emsStatus);
        return;
      }
      switch (function) {
        case 0x40:  // status
          r.SetAH(0x00);
          break;
        case 0x41:  // page frame segment
          r.SetAH(0x00);
          r.bx = m.emsPageFrame;
          break;
        case 0x42:  // number of pages
          r.SetAH(0x00);
          r.bx = m.emsFreePages;
          r.dx = m.emsTotalPages;
          break;
        case 0x46:  // version
          r.ax = m.emsVersion;
          break;
        default:
          r.SetAH(0x84);  // function not defined
          break;
      }
    });
  }
  if (!m.xms) return;
  pc.SetMultiplexAnswer(0x4300, [](Registers& r) { r.SetAL(0x80); });
  // The driver's entry point, called far; it knows its version only.
  FarAddress entry = pc.ServeDosRoutine(
      [&pc](Registers& r) {
        const MemoryProfile& m = pc.profile().memory;
        if (r.AH() == 0x00) {
          r.ax = m.xmsVersion;
          r.bx = m.xmsRevision;
          r.dx = m.xmsHma ? 1 : 0;
        } else {
          r.ax = 0x0000;
          r.SetBL(0x80);  // function not implemented
        }
      },
      0xCB);
  pc.SetMultiplexAnswer(0x4310, [entry](Registers& r) {
    r.es = entry.segment;
    r.bx = entry.offset;
  });
}

}  // namespace sim
