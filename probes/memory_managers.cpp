#include "probes/memory_managers.h"

#include "probes/machine.h"

namespace {

Registers EmsCall(uint16_t ax) { return CallWithAx(0x67, ax); }

// Pages of 16 KB to KB. Taken in 32 bits: from 4096 pages (64 MB) on, a
// 16-bit product would show far too little.
uint32_t PagesToKb(uint16_t pages) { return static_cast<uint32_t>(pages) * 16u; }

}  // namespace

bool EmsDriverNamed() {
  static const char kName[] = "EMMXXXX0";
  FarAddress v = GetVector(0x67);
  for (uint16_t i = 0; i < 8; ++i)
    if (PeekByte(v.segment, static_cast<uint16_t>(0x0A + i)) != static_cast<uint8_t>(kName[i])) return false;
  return true;
}

uint32_t EmsTotalMemory() {
  Registers r = EmsCall(0x4200);
  return r.AH() == 0 ? PagesToKb(r.dx) : 0;
}

uint32_t EmsFreeMemory() {
  Registers r = EmsCall(0x4200);
  return r.AH() == 0 ? PagesToKb(r.bx) : 0;
}

uint8_t EmsVersion() {
  Registers r = EmsCall(0x4600);
  return r.AH() == 0 ? r.AL() : 0;
}

bool XmsInstalled() {
  Registers r = CallWithAx(0x2F, 0x4300);
  return r.AL() == 0x80;
}

uint32_t ExtendedMemoryFree() {
  Registers r = CallWithAx(0x15, 0x8800);
  return r.ax;
}
