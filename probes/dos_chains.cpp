#include "probes/dos_chains.h"

#include "frame/state.h"

namespace {

const uint16_t kNone = 0xFFFF;
const uint16_t kDosOwner = 0x0008;

// Whether n bytes from segment:offset lie inside the first megabyte.
bool Inside(uint16_t segment, uint16_t offset, uint16_t n) {
  return (static_cast<uint32_t>(segment) << 4) + offset + n <= 0x100000u;
}

// The two letters a DOS 5 block of DOS's carries behind its header.
uint16_t SystemMark(uint16_t header) { return PeekWord(header, 8); }
const uint16_t kMarkSD = 'S' | 'D' << 8, kMarkSC = 'S' | 'C' << 8;

uint8_t KindOf(const MemoryBlock& b) {
  uint16_t owner = b.owner;
  if (owner == 0) return kBlockFree;
  if (owner == kDosOwner) return SystemMark(b.segment) == kMarkSC ? kBlockDosCode : kBlockDosData;
  if (owner < 0x40) return kBlockSystem;
  uint16_t data = static_cast<uint16_t>(b.segment + 1);
  if (owner == data) return kBlockProgram;
  if (Inside(owner, 0x2C, 2) && PeekWord(owner, 0x2C) == data) return kBlockEnvironment;
  return kBlockData;
}

void Name(OwnerName& n, const char* s) {
  n.len = 0;
  while (*s) n.ch[n.len++] = static_cast<uint8_t>(*s++);
}

// A name as DOS keeps it, up to 8 characters from segment:offset on: it
// ends at the first character that is no part of one (a zero, a blank, the
// extension's dot).
void CopyName(OwnerName& n, uint16_t segment, uint16_t offset) {
  uint8_t c[8];
  PeekBytes(segment, offset, c, 8);
  n.len = 0;
  while (n.len < 8 && c[n.len] > ' ' && c[n.len] != '.' && c[n.len] != 0x7F) {
    n.ch[n.len] = c[n.len];
    ++n.len;
  }
}

// The program's name from the path DOS 3 and later put behind an
// environment's strings (a word count, then the path): its last part, up to
// the extension. The environment is read no further than its own block.
void NameFromEnvironment(OwnerName& n, uint16_t owner) {
  n.len = 0;
  if (!Inside(owner, 0x2C, 2)) return;
  uint16_t env = PeekWord(owner, 0x2C);
  if (env == 0) return;
  uint32_t room = static_cast<uint32_t>(PeekWord(static_cast<uint16_t>(env - 1), 3)) << 4;
  if (room > 0x8000) room = 0x8000;
  uint32_t left = 0x100000u - (static_cast<uint32_t>(env) << 4);
  if (room > left) room = left;
  // The strings end with an empty one; the path starts behind the count.
  uint16_t at = 0;
  while (at + 1u < room && PeekWord(env, at) != 0) ++at;
  at = static_cast<uint16_t>(at + 4);
  uint16_t start = at;
  for (; at < room; ++at) {
    uint8_t c = PeekByte(env, at);
    if (c == 0) break;
    if (c == '\\' || c == ':' || c == '/') start = static_cast<uint16_t>(at + 1);
  }
  // Its last part, read no further than the path: 8 characters past its
  // start may lie beyond the environment's end only where the path does.
  if (start + 8u <= room) CopyName(n, env, start);
}

}  // namespace

FarAddress ListOfLists() {
  Registers r = CallWithAx(0x21, 0x5200);
  FarAddress a = {r.es, r.bx};
  return a;
}

void StartMemoryWalk(MemoryWalk& w) {
  FarAddress lists = ListOfLists();
  w.count = 0;
  w.inUpper = false;
  w.at = 0;
  w.end = kChainGoing;
  w.top = static_cast<uint16_t>(PeekWord(0x0000, 0x0413) << 6);
  w.upperHead = kNone;
  if (lists.IsNull() || lists.offset < 2) {
    w.end = kChainWhole;
    return;
  }
  w.next = PeekWord(lists.segment, static_cast<uint16_t>(lists.offset - 2));
  if (DosVersion >= 500 && Inside(lists.segment, static_cast<uint16_t>(lists.offset + 0x66), 2))
    w.upperHead = PeekWord(lists.segment, static_cast<uint16_t>(lists.offset + 0x66));
  if (w.upperHead == 0) w.upperHead = kNone;  // as some DOS leave it without upper memory
}

bool NextMemoryBlock(MemoryWalk& w, MemoryBlock& b) {
  if (w.end != kChainGoing) return false;
  uint16_t segment = w.next;
  uint8_t signature = PeekByte(segment, 0);
  if (signature != 'M' && signature != 'Z') {
    w.end = kChainNoSignature;
    w.at = segment;
    return false;
  }
  b.segment = segment;
  b.owner = PeekWord(segment, 1);
  b.size = PeekWord(segment, 3);
  b.kind = KindOf(b);
  // Upper memory starts with the link block at the top of conventional
  // memory; a head below it is no upper chain (its 'Z' finds it walked).
  if (segment == w.upperHead && segment >= static_cast<uint16_t>(w.top - 1)) w.inUpper = true;
  b.upper = w.inUpper || segment >= static_cast<uint16_t>(w.top - 1);
  ++w.count;
  uint32_t after = static_cast<uint32_t>(segment) + b.size + 1;
  if (after > 0x10000u) {
    // The block itself is shown; what it claims reaches past 1 MB.
    w.end = kChainPastMemory;
    w.at = segment;
    return true;
  }
  w.next = static_cast<uint16_t>(after);
  if (signature == 'Z') {
    // Upper memory that DOS 5 keeps unlinked is a chain of its own; its
    // head below where the walk has been would walk the same blocks again.
    if (w.inUpper || w.upperHead == kNone) {
      w.end = kChainWhole;
    } else if (w.upperHead > segment) {
      w.next = w.upperHead;
      w.inUpper = true;
    } else {
      w.end = kChainLoop;
      w.at = w.upperHead;
    }
  }
  return true;
}

OwnerName OwnerNameOf(const MemoryBlock& b) {
  OwnerName n;
  switch (b.kind) {
    case kBlockFree: Name(n, "frei"); return n;
    case kBlockDosData:
    case kBlockDosCode: Name(n, "DOS"); return n;
    case kBlockSystem: Name(n, "System"); return n;
    default: break;
  }
  n.len = 0;
  uint16_t header = static_cast<uint16_t>(b.owner - 1);
  uint8_t signature = PeekByte(header, 0);
  if (DosVersion >= 400 && (signature == 'M' || signature == 'Z')) CopyName(n, header, 8);
  if (n.len == 0 && DosVersion >= 300) NameFromEnvironment(n, b.owner);
  return n;
}

// --- device drivers ---

namespace {

bool Same(FarAddress a, FarAddress b) { return a.segment == b.segment && a.offset == b.offset; }

// The header after one, or FFFFh:FFFFh where the chain ends or leaves the
// first megabyte.
FarAddress After(FarAddress at) {
  FarAddress end = {kNone, kNone};
  if (at.offset == kNone || !Inside(at.segment, at.offset, 18)) return end;
  FarAddress next = {PeekWord(at.segment, static_cast<uint16_t>(at.offset + 2)), PeekWord(at.segment, at.offset)};
  return next;
}

// Brent's cycle finding, so the walk can end at the first header that comes
// again without remembering those it has seen: the loop's length, then
// where it starts. 0 when the chain ends.
uint16_t FirstRepeat(FarAddress start) {
  FarAddress mark = start, probe = After(start);
  uint16_t power = 1, length = 1;
  while (!Same(mark, probe)) {
    if (probe.offset == kNone) return 0;
    if (power == length) {
      mark = probe;
      if (power >= 0x4000) return kNone;  // longer than any chain of real headers
      power = static_cast<uint16_t>(power * 2);
      length = 0;
    }
    probe = After(probe);
    ++length;
  }
  mark = probe = start;
  for (uint16_t i = 0; i < length; ++i) probe = After(probe);
  uint16_t lead = 0;
  while (!Same(mark, probe)) {
    mark = After(mark);
    probe = After(probe);
    ++lead;
  }
  return static_cast<uint16_t>(lead + length);
}

}  // namespace

void StartDeviceWalk(DeviceWalk& w) {
  FarAddress lists = ListOfLists();
  w.count = 0;
  w.loopAt = 0;
  w.end = kChainGoing;
  if (lists.IsNull()) {
    w.end = kChainWhole;
    return;
  }
  // NUL's header is part of the list itself, where the version puts it.
  uint16_t nul = DosVersion >= 310 ? 0x22 : DosVersion >= 300 ? 0x28 : 0x17;
  w.next.segment = lists.segment;
  w.next.offset = static_cast<uint16_t>(lists.offset + nul);
  w.loopAt = FirstRepeat(w.next);
}

bool NextDeviceDriver(DeviceWalk& w, DeviceDriver& d) {
  if (w.end != kChainGoing) return false;
  FarAddress at = w.next;
  if (w.loopAt && w.count == w.loopAt) {
    w.end = kChainLoop;
    return false;
  }
  if (!Inside(at.segment, at.offset, 18)) {
    w.end = kChainPastMemory;
    return false;
  }
  d.header = at;
  d.attribute = PeekWord(at.segment, static_cast<uint16_t>(at.offset + 4));
  PeekBytes(at.segment, static_cast<uint16_t>(at.offset + 10), d.name, 8);
  w.next = After(at);
  ++w.count;
  if (w.next.offset == kNone) w.end = kChainWhole;
  return true;
}

OwnerName DriverOwnerName(FarAddress header) {
  uint32_t linear = (static_cast<uint32_t>(header.segment) << 4) + header.offset;
  MemoryWalk w;
  StartMemoryWalk(w);
  OwnerName n;
  Name(n, "DOS");
  if (w.end != kChainGoing || linear < (static_cast<uint32_t>(w.next) << 4)) return n;
  MemoryBlock b;
  while (NextMemoryBlock(w, b)) {
    uint32_t from = (static_cast<uint32_t>(b.segment) + 1) << 4;
    if (linear >= from && linear < from + (static_cast<uint32_t>(b.size) << 4)) return OwnerNameOf(b);
  }
  Name(n, "(unbekannt)");
  return n;
}
