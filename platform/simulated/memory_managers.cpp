// The memory drivers of CONFIG.SYS: an expanded memory manager on interrupt
// 67h and the installation check of an extended memory driver.
#include "platform/simulated/addresses.h"
#include "platform/simulated/pc.h"

namespace sim {

void InstallMemoryManagers(Pc& pc) {
  const MemoryProfile& m = pc.profile().memory;
  if (m.ems) {
    // The manager is a character device named EMMXXXX0, its header at the
    // start of its segment, where programs look for the name; interrupt 67h
    // enters it behind the header.
    const uint32_t header = Pc::Linear(driver::kEmsSegment, 0);
    const uint8_t device[18] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0x12, 0x00, 0x12, 0x00,
                                'E',  'M',  'M',  'X',  'X',  'X',  'X',  '0'};
    pc.StoreBytes(header, device, sizeof device);
    FarAddress entry{driver::kEmsSegment, 0x0012};
    pc.SetVector(0x67, entry);
    pc.Serve(entry, [&pc](Registers& r) {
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
        case 0x4B:  // open handles: the system's and two drivers'
          r.ax = 0x0000;
          r.bx = 3;
          break;
        case 0x4E:  // a page map's size; getting or setting one is not offered
          if (r.AL() == 0x03) r.ax = 0x0010;
          else r.SetAH(0x84);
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
