// The memory drivers of CONFIG.SYS: an expanded memory manager on interrupt
// 67h and the installation check of an extended memory driver.
#include <algorithm>
#include <map>
#include <memory>

#include "platform/simulated/addresses.h"
#include "platform/simulated/pc.h"

namespace sim {

void InstallMemoryManagers(Pc& pc) {
  const MemoryProfile& m = pc.profile().memory;
  if (m.ems) {
    // The manager is a character device named EMMXXXX0, its header at the
    // start of its segment, where programs look for the name; interrupt 67h
    // enters it behind the header.
    const uint16_t segment = pc.profile().arena.emsDriverSegment;
    const uint32_t header = Pc::Linear(segment, 0);
    const uint8_t device[18] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0x12, 0x00, 0x12, 0x00,
                                'E',  'M',  'M',  'X',  'X',  'X',  'X',  '0'};
    pc.StoreBytes(header, device, sizeof device);
    FarAddress entry{segment, 0x0012};
    pc.SetVector(0x67, entry);
    // The open handles and their pages: the system's (none of the pool)
    // and two drivers', which hold the pages not free.
    auto handles = std::make_shared<std::map<uint8_t, uint16_t>>();
    uint16_t used = static_cast<uint16_t>(m.emsTotalPages - std::min(m.emsFreePages, m.emsTotalPages));
    *handles = {{0, 0}, {1, static_cast<uint16_t>(used / 2)}, {2, static_cast<uint16_t>(used - used / 2)}};
    pc.Serve(entry, [&pc, handles](Registers& r) {
      const MemoryProfile& m = pc.profile().memory;
      uint16_t taken = 0;
      for (const auto& h : *handles) taken = static_cast<uint16_t>(taken + h.second);
      uint16_t freePages = static_cast<uint16_t>(m.emsTotalPages > taken ? m.emsTotalPages - taken : 0);
      auto handle = handles->find(static_cast<uint8_t>(r.dx));
      bool known = r.dx <= 0xFF && handle != handles->end();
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
          r.bx = freePages;
          r.dx = m.emsTotalPages;
          break;
        case 0x43:  // allocate pages; 5Ah, the same for standard and raw pages
        case 0x5A: {
          if (function == 0x5A && r.AL() > 0x01) {
            r.SetAH(0x8F);  // no such subfunction
            break;
          }
          uint8_t h = 1;
          while (h != 0xFF && handles->count(h)) ++h;
          if (h == 0xFF) r.SetAH(0x85);  // no handle left
          else if (r.bx > freePages) r.SetAH(0x88);
          else if (r.bx == 0 && function == 0x43) r.SetAH(0x89);
          else {
            (*handles)[h] = r.bx;
            r.dx = h;
            r.SetAH(0x00);
          }
          break;
        }
        case 0x45:  // free a handle and its pages
          if (!known) r.SetAH(0x83);
          else {
            if (r.dx != 0) handles->erase(handle);
            r.SetAH(0x00);
          }
          break;
        case 0x46:  // version
          r.ax = m.emsVersion;
          break;
        case 0x4B:  // open handles
          r.ax = 0x0000;
          r.bx = static_cast<uint16_t>(handles->size());
          break;
        case 0x4C:  // a handle's pages
          if (!known) r.SetAH(0x83);
          else {
            r.ax = 0x0000;
            r.bx = handle->second;
          }
          break;
        case 0x4D: {  // every open handle and its pages, at ES:DI
          uint16_t at = r.di;
          for (const auto& h : *handles) {
            pc.Write16(Pc::Linear(r.es, at), h.first);
            pc.Write16(Pc::Linear(r.es, static_cast<uint16_t>(at + 2)), h.second);
            at = static_cast<uint16_t>(at + 4);
          }
          r.ax = 0x0000;
          r.bx = static_cast<uint16_t>(handles->size());
          break;
        }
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
