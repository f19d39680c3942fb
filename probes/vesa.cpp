#include "probes/vesa.h"

namespace {

const uint16_t kAnswered = 0x004F;
const uint16_t kMaxModes = 1024;  // a list without its end mark stops here

// A string of the BIOS, read up to its zero, at most as many characters as
// the field holds and never past the end of its segment.
void ReadVbeString(FarAddress at, ShortText<42>& to) {
  to.len = 0;
  if (at.IsNull()) return;
  for (uint32_t off = at.offset; to.len < sizeof to.ch && off <= 0xFFFFu; ++off) {
    uint8_t c = PeekByte(at.segment, static_cast<uint16_t>(off));
    if (c == 0) break;
    to.Append(c);
  }
}

uint16_t CountModes(FarAddress list) {
  uint16_t n = 0;
  if (list.IsNull()) return 0;
  for (uint32_t off = list.offset; n < kMaxModes && off + 1 <= 0xFFFFu; off += 2, ++n)
    if (PeekWord(list.segment, static_cast<uint16_t>(off)) == 0xFFFF) break;
  return n;
}

}  // namespace

// The block's fields up to the VBE 2.0 strings, as the BIOS writes them.
struct VbeFar {
  uint16_t offset, segment;
  FarAddress Address() const {
    FarAddress a = {segment, offset};
    return a;
  }
};
struct __attribute__((packed)) VbeBlock {
  uint8_t signature[4];
  uint16_t version;
  VbeFar oem;
  uint32_t capabilities;
  VbeFar modes;
  uint16_t memoryBlocks, oemRevision;
  VbeFar vendor, product, revision;
};

VbeInfo ReadVbeInfo() {
  VbeInfo v;
  FarAddress at = ScratchArea();
  // Only the request's signature: a BIOS that writes nothing leaves it,
  // which is not "VESA".
  static const uint8_t kAsk[4] = {'V', 'B', 'E', '2'};
  for (uint16_t i = 0; i < 4; ++i) PokeByte(at.segment, static_cast<uint16_t>(at.offset + i), kAsk[i]);
  Registers r = ZeroRegisters();
  r.ax = 0x4F00;
  r.es = at.segment;
  r.di = at.offset;
  CallInterrupt(0x10, r);
  VbeBlock b;
  PeekBytes(at.segment, at.offset, reinterpret_cast<uint8_t*>(&b), sizeof b);
  v.present = r.ax == kAnswered && b.signature[0] == 'V' && b.signature[1] == 'E' && b.signature[2] == 'S' &&
              b.signature[3] == 'A';
  v.version = b.version;
  v.capabilities = b.capabilities;
  v.memoryBlocks = b.memoryBlocks;
  v.oemRevision = 0;
  v.modeCount = 0;
  if (!v.present) return v;
  ReadVbeString(b.oem.Address(), v.oem);
  if (v.version >= 0x0200) {
    v.oemRevision = b.oemRevision;
    ReadVbeString(b.vendor.Address(), v.vendor);
    ReadVbeString(b.product.Address(), v.product);
    ReadVbeString(b.revision.Address(), v.revision);
  }
  v.modeCount = CountModes(b.modes.Address());
  return v;
}

bool CurrentVbeMode(uint16_t& mode) {
  Registers r = CallWithAx(0x10, 0x4F03);
  mode = r.bx;
  return r.ax == kAnswered;
}
