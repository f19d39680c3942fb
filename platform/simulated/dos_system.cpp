// The simulated DOS beyond the calendar: its switches, drives, code pages,
// list of lists, memory arena and the time stamp of the standard handles.
//
// Memory of the simulated DOS, above the machine's scratch area (0060h:0000h,
// 512 bytes) and the service routine stubs (0060h:0400h upwards, 4 bytes each):
//   0100h:0000h  DOS variables: break, verify, current drive, switch
//                character, allocation strategy, current PSP (layout below)
//   0100h:0100h  segment of the first memory control block, then the list
//                of lists at 0100h:0102h in the layout of the DOS version
//   0200h:0000h  the memory arena (DOSBox's from 016Fh): MCBs up to the base
//                memory size, as the machine's description derives them
// Everything a program may change lives in that memory, so the settings
// belong to the simulated DOS and a dump shows them.
#include <algorithm>
#include <cstring>

#include "platform/simulated/addresses.h"
#include "platform/simulated/pc.h"

namespace sim {
namespace {

const uint32_t kVariables = Pc::Linear(0x0100, 0x0000);
const uint32_t kBreakFlag = dosvar::kBreakFlag;
const uint32_t kVerifyFlag = kVariables + 1;
const uint32_t kCurrentDrive = kVariables + 2;
const uint32_t kSwitchChar = kVariables + 3;
const uint32_t kStrategy = kVariables + 4;  // word
const uint32_t kCurrentPsp = dosvar::kCurrentPsp;  // word
const uint32_t kUmbLink = kVariables + 8;     // 5802h's AL

const FarAddress kListOfLists = {0x0100, 0x0102};
const uint32_t kLists = Pc::Linear(kListOfLists.segment, kListOfLists.offset);
const uint32_t kFirstMcb = kLists - 2;  // word before the list, as in DOS

// Where the list of lists keeps its counts: DOS 3.0 (and 2.x) differ from 3.1 on.
struct ListLayout {
  uint8_t sectorSize, blockDevices, lastDrive, nulDevice;
};
ListLayout LayoutFor(int version) {
  if (version <= 300) return {0x11, 0x10, 0x1B, 0x28};
  return {0x10, 0x20, 0x21, 0x22};
}
const uint8_t kBootDriveOffset = 0x43;  // DOS 4 on

int Version(Pc& pc) { return pc.profile().dos.major * 100 + pc.profile().dos.minor; }

void Succeed(Registers& r) { r.flags &= static_cast<uint16_t>(~Registers::kCarryFlag); }
void Fail(Registers& r, uint16_t error) {
  r.ax = error;
  r.flags |= Registers::kCarryFlag;
}

const uint16_t kInvalidFunction = 1, kInvalidHandle = 6, kArenaDestroyed = 7, kNoMemory = 8,
               kInvalidBlock = 9, kInvalidDrive = 15;

void WriteList(Pc& pc) {
  const DosSettingsProfile& s = pc.profile().dosSettings;
  int version = Version(pc);
  ListLayout at = LayoutFor(version);
  // The drives of DOS's own block devices: not the network's, the CD-ROM's,
  // SUBST's or JOIN's letters.
  uint8_t local = static_cast<uint8_t>(std::count_if(s.drives.begin(), s.drives.end(), [](char k) { return k == 'r' || k == 'w' || k == 'f'; }));
  uint8_t blockDevices = static_cast<uint8_t>(s.listBlockDevices >= 0 ? s.listBlockDevices : local);
  pc.Store16(kLists + at.sectorSize, 512);
  pc.Store8(kLists + at.blockDevices, blockDevices);
  pc.Store8(kLists + at.lastDrive, std::max(s.lastDrive, static_cast<uint8_t>(s.drives.size())));
  pc.Store16(kLists + at.nulDevice, 0xFFFF);  // end of the device chain
  pc.Store16(kLists + at.nulDevice + 2, 0xFFFF);
  pc.Store16(kLists + at.nulDevice + 4, 0x8004);  // character device, NUL
  pc.StoreBytes(kLists + at.nulDevice + 10, "NUL     ", 8);
  if (version >= 400) pc.Store8(kLists + kBootDriveOffset, s.bootDrive);
}

// --- memory arena ---

struct Mcb {
  uint16_t segment;
  uint8_t kind;  // 'M', or 'Z' for the last block
  uint16_t owner, size;
};

Mcb ReadMcb(Pc& pc, uint16_t segment) {
  uint32_t a = Pc::Linear(segment, 0);
  return {segment, pc.Read8(a), pc.Read16(a + 1), pc.Read16(a + 3)};
}

void WriteMcb(Pc& pc, const Mcb& m) {
  uint32_t a = Pc::Linear(m.segment, 0);
  pc.Write8(a, m.kind);
  pc.Write16(a + 1, m.owner);
  pc.Write16(a + 3, m.size);
}

bool Valid(const Mcb& m) { return m.kind == 'M' || m.kind == 'Z'; }

// The segment after a block, or 0 when it would leave the first megabyte.
uint16_t NextSegment(const Mcb& m) {
  uint32_t next = static_cast<uint32_t>(m.segment) + m.size + 1;
  return next > 0xFFFF ? 0 : static_cast<uint16_t>(next);
}

// Writes the chain the machine's description derives (derive.cpp), each
// program's PSP at the start of its block.
void BuildArena(Pc& pc) {
  const ArenaProfile& a = pc.profile().arena;
  for (const MemoryBlock& b : a.blocks) {
    WriteMcb(pc, {b.segment, static_cast<uint8_t>(b.kind), b.owner, b.paragraphs});
    pc.StoreBytes(Pc::Linear(b.segment, 8), b.name.data(), std::min<size_t>(8, b.name.size()));
  }
  uint16_t top = static_cast<uint16_t>(pc.profile().bios.baseMemoryKb * 64u);
  auto psp = [&pc, top](uint16_t segment, uint16_t environment) {
    pc.Store16(Pc::Linear(segment, 0), 0x20CD);  // INT 20h, as every PSP begins
    pc.Store16(Pc::Linear(segment, 2), top);
    pc.Store16(Pc::Linear(segment, 0x2C), environment);
  };
  // A shell outside the chain (DOSBox's) keeps its PSP where it is.
  if (pc.profile().dosSettings.shellPsp == 0) psp(a.shellPsp, a.shellEnvironment);
  for (uint16_t r : a.residentPsps) psp(r, 0);  // their environments given back
  psp(a.programPsp, a.programEnvironment);
  pc.Store16(kFirstMcb, a.blocks.front().segment);
  // DOS 5 on names the upper chain's first block, the link block, in its list.
  if (Version(pc) >= 500)
    pc.Store16(kLists + 0x66, a.upperFrom < a.blocks.size() ? a.blocks[a.upperFrom].segment : 0xFFFF);
}

// Function 48h: joins neighbouring free blocks on the way, as DOS does, and
// allocates by the strategy; otherwise reports the largest free block.
void Allocate(Pc& pc, Registers& r) {
  uint16_t want = r.bx;
  uint16_t fit = pc.Read16(kStrategy) & 0x03;  // the UMB bits play no part without UMBs
  uint16_t largest = 0;
  bool found = false;
  Mcb chosen{};
  uint16_t segment = pc.Read16(kFirstMcb);
  for (;;) {
    Mcb m = ReadMcb(pc, segment);
    if (!Valid(m)) return Fail(r, kArenaDestroyed);
    if (m.owner == 0) {
      while (m.kind == 'M') {
        uint16_t nextSegment = NextSegment(m);
        Mcb next = ReadMcb(pc, nextSegment);
        if (nextSegment == 0 || !Valid(next)) return Fail(r, kArenaDestroyed);
        if (next.owner != 0) break;
        m.size = static_cast<uint16_t>(m.size + next.size + 1);
        m.kind = next.kind;
        WriteMcb(pc, m);
      }
      largest = std::max(largest, m.size);
      if (m.size >= want && (!found || fit >= 2 || (fit == 1 && m.size < chosen.size))) {
        chosen = m;
        found = true;
      }
    }
    if (m.kind == 'Z') break;
    segment = NextSegment(m);
    if (segment == 0) return Fail(r, kArenaDestroyed);
  }
  if (!found) {
    r.bx = largest;
    return Fail(r, kNoMemory);
  }
  uint16_t owner = pc.Read16(kCurrentPsp);
  Mcb block = chosen;
  if (chosen.size > want) {
    uint16_t rest = static_cast<uint16_t>(chosen.size - want - 1);
    if (fit >= 2) {  // last fit: the top of the block
      WriteMcb(pc, {chosen.segment, 'M', 0, rest});
      block = {static_cast<uint16_t>(chosen.segment + rest + 1), chosen.kind, owner, want};
    } else {
      block = {chosen.segment, 'M', owner, want};
      WriteMcb(pc, {static_cast<uint16_t>(chosen.segment + want + 1), chosen.kind, 0, rest});
    }
  }
  block.owner = owner;
  WriteMcb(pc, block);
  r.ax = static_cast<uint16_t>(block.segment + 1);
  Succeed(r);
}

// Function 49h: ES is the block, its MCB right below it.
void Release(Pc& pc, Registers& r) {
  Mcb m = ReadMcb(pc, static_cast<uint16_t>(r.es - 1));
  if (!Valid(m)) return Fail(r, kInvalidBlock);
  m.owner = 0;
  WriteMcb(pc, m);
  Succeed(r);
}

// Function 4Ah: ES is the block, BX the paragraphs it is to have. It grows
// into a free block after it; what it gives up becomes a free block.
void Resize(Pc& pc, Registers& r) {
  Mcb m = ReadMcb(pc, static_cast<uint16_t>(r.es - 1));
  if (!Valid(m)) return Fail(r, kInvalidBlock);
  uint16_t want = r.bx;
  uint32_t room = m.size;
  uint8_t lastKind = m.kind;
  uint16_t nextSegment = NextSegment(m);
  if (m.kind == 'M' && nextSegment != 0) {
    Mcb next = ReadMcb(pc, nextSegment);
    if (!Valid(next)) return Fail(r, kArenaDestroyed);
    if (next.owner == 0 && want > m.size) {
      room += next.size + 1u;
      lastKind = next.kind;
    }
  }
  if (want > room) {
    r.bx = static_cast<uint16_t>(room);
    return Fail(r, kNoMemory);
  }
  if (room > want) {
    WriteMcb(pc, {m.segment, 'M', m.owner, want});
    WriteMcb(pc, {static_cast<uint16_t>(m.segment + want + 1), lastKind, 0, static_cast<uint16_t>(room - want - 1)});
  } else {
    WriteMcb(pc, {m.segment, lastKind, m.owner, want});
  }
  Succeed(r);
}

bool ValidStrategy(uint16_t s) { return (s & 0x3F) <= 2 && (s >> 6) <= 2; }

// The packed DOS date and time of a moment: the stamp DOS gave the standard
// handles when it opened CON at start-up.
uint16_t PackedDate(const DateTime& t) {
  return static_cast<uint16_t>(((t.year - 1980) << 9) | (t.month << 5) | t.day);
}
uint16_t PackedTime(const DateTime& t) {
  return static_cast<uint16_t>((t.hour << 11) | (t.minute << 5) | (t.second / 2));
}

}  // namespace

void InstallDosSystem(Pc& pc) {
  const DosSettingsProfile& s = pc.profile().dosSettings;
  pc.Store8(kBreakFlag, s.breakCheck ? 1 : 0);
  pc.Store8(kVerifyFlag, s.verify ? 1 : 0);
  pc.Store8(kCurrentDrive, s.currentDrive);
  pc.Store8(kSwitchChar, s.switchChar);
  pc.Store16(kStrategy, s.strategy);
  WriteList(pc);
  BuildArena(pc);
  pc.Store16(kCurrentPsp, pc.profile().arena.programPsp);
  // The program's buffer in its own block, as in VELKOR.EXE's data: 4 KB
  // behind its PSP, where nothing of DOS's or the PSP's lies.
  pc.SetScratch(FarAddress{static_cast<uint16_t>(pc.profile().arena.programPsp + 0x100), 0});

  ListLayout layout = LayoutFor(Version(pc));
  // A drive letter that DOS has a device for.
  auto validDrive = [&pc](uint8_t drive) {
    const std::string& drives = pc.profile().dosSettings.drives;
    return drive < drives.size() && drives[drive] != '-';
  };

  pc.SetDosFunction(0x0E, [&pc, layout, validDrive](Registers& r) {
    if (validDrive(r.DL())) pc.Write8(kCurrentDrive, r.DL());
    r.SetAL(pc.Read8(kLists + layout.lastDrive));
  });
  pc.SetDosFunction(0x19, [&pc](Registers& r) { r.SetAL(pc.Read8(kCurrentDrive)); });
  pc.SetDosFunction(0x2E, [&pc](Registers& r) { pc.Write8(kVerifyFlag, r.AL() & 1); });
  pc.SetDosFunction(0x33, [&pc](Registers& r) {
    switch (r.AL()) {
      case 0x00: r.SetDL(pc.Read8(kBreakFlag)); break;
      case 0x01: pc.Write8(kBreakFlag, r.DL() & 1); break;
      case 0x05:
        if (Version(pc) >= 400) {
          r.SetDL(pc.Read8(kLists + kBootDriveOffset));
          break;
        }
        r.SetAL(0xFF);
        break;
      case 0x06:  // the true version, and DH bit 4: DOS in the HMA
        if (Version(pc) >= 500) {
          r.bx = static_cast<uint16_t>(pc.profile().dos.major | pc.profile().dos.minor << 8);
          r.dx = pc.profile().processor.dosInHma ? 0x1000 : 0x0000;
          break;
        }
        r.SetAL(0xFF);
        break;
      default: r.SetAL(0xFF); break;
    }
  });
  pc.SetDosFunction(0x37, [&pc](Registers& r) {
    switch (r.AL()) {
      case 0x00: r.SetAL(0); r.SetDL(pc.Read8(kSwitchChar)); break;
      case 0x01: r.SetAL(0); pc.Write8(kSwitchChar, r.DL()); break;
      default: r.SetAL(0xFF); break;
    }
  });
  pc.SetDosFunction(0x48, [&pc](Registers& r) { Allocate(pc, r); });
  pc.SetDosFunction(0x49, [&pc](Registers& r) { Release(pc, r); });
  pc.SetDosFunction(0x4A, [&pc](Registers& r) { Resize(pc, r); });
  // The current PSP: 50h sets it, 51h and (DOS 3 on) 62h read it.
  pc.SetDosFunction(0x50, [&pc](Registers& r) { pc.Write16(kCurrentPsp, r.bx); });
  pc.SetDosFunction(0x51, [&pc](Registers& r) { r.bx = pc.Read16(kCurrentPsp); });
  if (Version(pc) >= 300) pc.SetDosFunction(0x62, [&pc](Registers& r) { r.bx = pc.Read16(kCurrentPsp); });
  pc.SetDosFunction(0x52, [](Registers& r) {
    r.es = kListOfLists.segment;
    r.bx = kListOfLists.offset;
  });
  pc.SetDosFunction(0x54, [&pc](Registers& r) { r.SetAL(pc.Read8(kVerifyFlag)); });

  int64_t boot = std::max<int64_t>(0, pc.Now() - s.secondsSinceBoot * 1000000);
  DateTime started = FromMicros(boot);
  uint16_t date = PackedDate(started), time = PackedTime(started);
  pc.SetDosFunction(0x57, [date, time](Registers& r) {
    if (r.AL() != 0x00) return Fail(r, kInvalidFunction);
    if (r.bx > 4) return Fail(r, kInvalidHandle);  // only the standard handles are open
    r.cx = time;
    r.dx = date;
    Succeed(r);
  });
  pc.SetDosFunction(0x58, [&pc](Registers& r) {
    if (r.AL() == 0x00) {
      r.ax = pc.Read16(kStrategy);
      return Succeed(r);
    }
    if (r.AL() == 0x01 && ValidStrategy(r.bx)) {
      pc.Write16(kStrategy, r.bx);
      return Succeed(r);
    }
    // DOS 5's link of the upper memory blocks to the chain.
    if (r.AL() == 0x02 && Version(pc) >= 500) {
      r.SetAL(pc.Read8(kUmbLink));
      return Succeed(r);
    }
    if (r.AL() == 0x03 && Version(pc) >= 500 && r.bx <= 1) {
      pc.Write8(kUmbLink, static_cast<uint8_t>(r.bx));
      return Succeed(r);
    }
    Fail(r, kInvalidFunction);
  });
  if (Version(pc) >= 330) {
    pc.SetDosFunction(0x66, [&pc](Registers& r) {
      if (r.AL() != 0x01) return Fail(r, kInvalidFunction);
      r.bx = pc.profile().dosSettings.activeCodePage;
      r.dx = pc.profile().dosSettings.systemCodePage;
      Succeed(r);
    });
  }
}

}  // namespace sim
