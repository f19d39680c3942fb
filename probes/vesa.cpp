#include "probes/vesa.h"

namespace {

const uint16_t kAnswered = 0x004F;
const uint16_t kMaxModes = 1024;  // a list without its end mark stops here

FarAddress FarAt(FarAddress b, uint16_t at) {
  FarAddress a = {PeekWord(b.segment, static_cast<uint16_t>(b.offset + at + 2)),
                  PeekWord(b.segment, static_cast<uint16_t>(b.offset + at))};
  return a;
}

// A string of the BIOS, read up to its zero, at most max characters and
// never past the end of its segment.
Text VbeString(FarAddress at, uint8_t max) {
  Text t;
  if (at.IsNull()) return t;
  for (uint32_t off = at.offset; t.len < max && off <= 0xFFFFu; ++off) {
    uint8_t c = PeekByte(at.segment, static_cast<uint16_t>(off));
    if (c == 0) break;
    t.Append(c);
  }
  return t;
}

uint16_t CountModes(FarAddress list) {
  uint16_t n = 0;
  if (list.IsNull()) return 0;
  for (uint32_t off = list.offset; n < kMaxModes && off + 1 <= 0xFFFFu; off += 2, ++n)
    if (PeekWord(list.segment, static_cast<uint16_t>(off)) == 0xFFFF) break;
  return n;
}

}  // namespace

VbeInfo ReadVbeInfo() {
  VbeInfo v;
  v.version = v.memoryBlocks = v.modeCount = v.oemRevision = 0;
  v.capabilities = 0;
  FarAddress b = ScratchArea();
  static const char kAsk[4] = {'V', 'B', 'E', '2'};
  for (uint16_t i = 0; i < kScratchSize; ++i)
    PokeByte(b.segment, static_cast<uint16_t>(b.offset + i), i < 4 ? kAsk[i] : 0);
  Registers r = ZeroRegisters();
  r.ax = 0x4F00;
  r.es = b.segment;
  r.di = b.offset;
  CallInterrupt(0x10, r);
  v.present = r.ax == kAnswered && PeekWord(b.segment, b.offset) == 0x4556 &&
              PeekWord(b.segment, static_cast<uint16_t>(b.offset + 2)) == 0x4153;
  if (!v.present) return v;
  v.version = PeekWord(b.segment, static_cast<uint16_t>(b.offset + 0x04));
  v.oem = VbeString(FarAt(b, 0x06), 42);
  v.capabilities = PeekWord(b.segment, static_cast<uint16_t>(b.offset + 0x0A)) |
                   static_cast<uint32_t>(PeekWord(b.segment, static_cast<uint16_t>(b.offset + 0x0C))) << 16;
  v.memoryBlocks = PeekWord(b.segment, static_cast<uint16_t>(b.offset + 0x12));
  if (v.version >= 0x0200) {
    v.oemRevision = PeekWord(b.segment, static_cast<uint16_t>(b.offset + 0x14));
    v.vendor = VbeString(FarAt(b, 0x16), 42);
    v.product = VbeString(FarAt(b, 0x1A), 42);
    v.revision = VbeString(FarAt(b, 0x1E), 42);
  }
  v.modeCount = CountModes(FarAt(b, 0x0E));
  return v;
}

bool CurrentVbeMode(uint16_t& mode) {
  Registers r = CallWithAx(0x10, 0x4F03);
  mode = r.bx;
  return r.ax == kAnswered;
}
