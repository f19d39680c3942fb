// The simulated DOS's devices and drives: the device chain behind NUL, the
// current directory structures, the drive functions of 44h, and the sizes
// of 36h and 7303h; the BIOS's fixed disks (13h 08h, 41h, 48h).
//
//   0070h:0000h  DOS's own device headers (CON, AUX, PRN, CLOCK$, ...)
//   0100h:0200h  the current directory structures, one per drive letter
#include <algorithm>

#include "platform/simulated/addresses.h"
#include "platform/simulated/pc.h"

namespace sim {

void HandleInformation(Pc& pc, Registers& r);  // dos_handles.cpp

namespace {

const FarAddress kLists = {0x0100, 0x0102};
const FarAddress kCds = {0x0100, 0x0200};
const uint16_t kInvalidFunction = 1, kInvalidDrive = 15;

int Version(const Pc& pc) { return pc.profile().dos.major * 100 + pc.profile().dos.minor; }

void Succeed(Registers& r) { r.flags &= static_cast<uint16_t>(~Registers::kCarryFlag); }
void Fail(Registers& r, uint16_t error) {
  r.ax = error;
  r.flags |= Registers::kCarryFlag;
}

void WriteHeader(Pc& pc, const DeviceHeader& d, FarAddress next) {
  uint32_t a = Pc::Linear(d.at.segment, d.at.offset);
  pc.Store16(a, next.offset);
  pc.Store16(a + 2, next.segment);
  pc.Store16(a + 4, d.attribute);
  pc.StoreBytes(a + 10, d.name.data(), 8);
}

// NUL's next pointer in the list of lists, then each header's to the next.
void WriteDeviceChain(Pc& pc) {
  const std::vector<DeviceHeader>& chain = pc.profile().devices;
  uint32_t nul = Pc::Linear(kLists.segment, static_cast<uint16_t>(kLists.offset + (Version(pc) <= 300 ? 0x28 : 0x22)));
  const FarAddress end = {0xFFFF, 0xFFFF};
  FarAddress first = chain.empty() ? end : chain.front().at;
  pc.Store16(nul, first.offset);
  pc.Store16(nul + 2, first.segment);
  for (size_t i = 0; i < chain.size(); ++i) {
    FarAddress next = i + 1 < chain.size() ? chain[i + 1].at : end;
    if (!pc.profile().machine.quirks.shortDeviceChain || i == 0) WriteHeader(pc, chain[i], next);
  }
}

uint16_t CdsFlags(char kind) {
  switch (kind) {
    case 'r': case 'w': case 'f': return 0x4000;  // physical
    case 'n': return 0xC000;
    case 'c': return 0xC080;  // redirected by the CD-ROM extensions
    case 's': return 0x5000;
    case 'j': return 0x6000;
    default: return 0;
  }
}

// A drive's kind as the profile has it (tests change it there), '-' for none.
char KindOf(const Pc& pc, size_t drive) {
  const std::string& kinds = pc.profile().dosSettings.drives;
  return drive < kinds.size() ? kinds[drive] : '-';
}

void WriteCds(Pc& pc) {
  const DosSettingsProfile& s = pc.profile().dosSettings;
  size_t letters = std::max<size_t>(s.lastDrive, s.drives.size());
  uint16_t size = Version(pc) >= 400 ? 0x58 : 0x51;
  uint32_t pointer = Pc::Linear(kLists.segment, static_cast<uint16_t>(kLists.offset + (Version(pc) <= 300 ? 0x17 : 0x16)));
  FarAddress cds = s.cdsSegment != 0 ? FarAddress{s.cdsSegment, 0} : kCds;
  pc.Store16(pointer, cds.offset);
  pc.Store16(pointer + 2, cds.segment);
  for (size_t i = 0; i < letters && i < 26; ++i) {
    uint32_t entry = Pc::Linear(cds.segment, static_cast<uint16_t>(cds.offset + i * size));
    const char path[4] = {static_cast<char>('A' + i), ':', '\\', 0};
    pc.StoreBytes(entry, path, 4);
    pc.Store16(entry + 0x43, CdsFlags(KindOf(pc, i)));
  }
}

// The drive of a 44h or 36h call (BL or DL, 0 the current one) with its
// kind, or nullptr; its sizes are the derived drive table's.
struct Drive {
  size_t index;
  char kind;
  const DriveProfile* space;  // nullptr: none derived
};
bool DriveOf(Pc& pc, uint8_t unit, Drive& d) {
  d.index = unit == 0 ? pc.Read8(Pc::Linear(0x0100, 2)) : static_cast<size_t>(unit - 1);
  d.kind = KindOf(pc, d.index);
  const std::vector<DriveProfile>& drives = pc.profile().drives;
  d.space = d.index < drives.size() && drives[d.index].sectorsPerCluster ? &drives[d.index] : nullptr;
  return d.kind != '-';
}

void Ioctl(Pc& pc, Registers& r) {
  if (r.AL() == 0x00) return HandleInformation(pc, r);
  Drive drive;
  const Drive* d = DriveOf(pc, r.BL(), drive) ? &drive : nullptr;
  switch (r.AL()) {
    case 0x08:  // removable? Not asked of a redirected drive; a joined letter is no drive
      if (!d || d->kind == 'j') return Fail(r, kInvalidDrive);
      if (d->kind == 'n' || d->kind == 'c') return Fail(r, kInvalidFunction);
      r.ax = d->kind == 'r' || d->kind == 'w' ? 0 : 1;
      return Succeed(r);
    case 0x09:  // remote? Bit 12 redirected, bit 15 SUBST
      if (Version(pc) < 310) return Fail(r, kInvalidFunction);
      if (!d || d->kind == 'j') return Fail(r, kInvalidDrive);
      r.dx = d->kind == 'n' || d->kind == 'c' ? 0x1000 : d->kind == 's' ? 0x8000 : 0x0000;
      return Succeed(r);
    case 0x0D: {  // generic block request: only 60h, the device's parameters
      if (Version(pc) < 320 || r.CH() != 0x08 || r.CL() != 0x60) return Fail(r, kInvalidFunction);
      if (!d || d->kind == 'j') return Fail(r, kInvalidDrive);
      if (d->kind == 'n' || d->kind == 'c') return Fail(r, kInvalidFunction);
      uint8_t type = 5;  // fixed disk
      if (d->kind == 'w') type = 8;  // read/write optical
      if (d->kind == 'r') {
        const std::vector<DriveType>& diskettes = pc.profile().machine.diskettes;
        DriveType t = d->index < diskettes.size() ? diskettes[d->index] : DriveType::k1440Kb;
        type = t == DriveType::k360Kb ? 0 : t == DriveType::k1200Kb ? 1 : t == DriveType::k720Kb ? 2 : 7;
      }
      pc.Write8(Pc::Linear(r.ds, static_cast<uint16_t>(r.dx + 1)), type);
      return Succeed(r);
    }
    default: return Fail(r, kInvalidFunction);
  }
}

// 36h and 7303h on a drive that is not ready raise the critical error; the
// simulated DOS answers as after VELKOR's handler: "Fail".
void FreeSpace(Pc& pc, Registers& r) {
  Drive drive;
  const DriveProfile* d = DriveOf(pc, r.DL(), drive) ? drive.space : nullptr;
  if (!d || d->notReady) {
    r.ax = 0xFFFF;
    return;
  }
  r.ax = d->sectorsPerCluster;
  r.bx = d->freeClusters;
  r.cx = d->bytesPerSector;
  r.dx = d->totalClusters;
}

void ExtendedFreeSpace(Pc& pc, Registers& r) {
  if (r.AL() != 0x03) return Fail(r, kInvalidFunction);
  uint32_t path = Pc::Linear(r.ds, r.dx);
  uint8_t letter = static_cast<uint8_t>(pc.Read8(path) & 0xDF);
  if (letter < 'A' || letter > 'Z' || pc.Read8(path + 1) != ':') return Fail(r, kInvalidDrive);
  Drive drive;
  const DriveProfile* d = DriveOf(pc, static_cast<uint8_t>(letter - 'A' + 1), drive) ? drive.space : nullptr;
  if (!d) return Fail(r, kInvalidDrive);
  if (d->notReady) return Fail(r, 0x15);
  if (r.cx < 0x2C) return Fail(r, 0x18);  // bad request length
  uint32_t at = Pc::Linear(r.es, r.di);
  const uint32_t fields[] = {d->extendedSectorsPerCluster, d->bytesPerSector,  d->extendedFreeClusters,
                             d->extendedTotalClusters,     d->extendedFreeClusters * d->extendedSectorsPerCluster,
                             d->extendedTotalClusters * d->extendedSectorsPerCluster,
                             d->extendedFreeClusters,      d->extendedTotalClusters};
  pc.Write16(at, 0x24);
  pc.Write16(at + 2, 0);
  for (size_t i = 0; i < 8; ++i) {
    pc.Write16(at + 4 + 4 * i, static_cast<uint16_t>(fields[i]));
    pc.Write16(at + 6 + 4 * i, static_cast<uint16_t>(fields[i] >> 16));
  }
  Succeed(r);
}

void FixedDisks(Pc& pc, Registers& r) {
  const std::vector<DiskGeometry>& disks = pc.profile().disks;
  uint8_t unit = r.DL();
  size_t index = unit >= 0x80 ? unit - 0x80u : disks.size();
  bool known = index < disks.size();
  switch (r.AH()) {
    case 0x08: {
      if (!known) {
        r.SetAH(0x07);
        r.flags |= Registers::kCarryFlag;
        return;
      }
      const DiskGeometry& g = disks[index];
      uint16_t cylinder = static_cast<uint16_t>(g.cylinders - 1);
      r.ax = 0;
      r.SetCH(static_cast<uint8_t>(cylinder));
      r.SetCL(static_cast<uint8_t>((cylinder >> 2 & 0xC0) | g.sectors));
      r.SetDH(static_cast<uint8_t>(g.heads - 1));
      r.SetDL(static_cast<uint8_t>(disks.size()));
      return Succeed(r);
    }
    case 0x41:
      if (!known || r.bx != 0x55AA || !disks[index].enhanced) {
        r.SetAH(0x01);
        r.flags |= Registers::kCarryFlag;
        return;
      }
      r.bx = 0xAA55;
      r.SetAH(0x21);  // version 1.1
      r.cx = 0x0001;  // the extended access functions
      return Succeed(r);
    case 0x48: {
      if (!known || !disks[index].enhanced) {
        r.SetAH(0x01);
        r.flags |= Registers::kCarryFlag;
        return;
      }
      const DiskGeometry& g = disks[index];
      uint32_t at = Pc::Linear(r.ds, r.si);
      pc.Write16(at, 0x1A);
      pc.Write16(at + 2, 0x0002);  // the geometry is valid
      const uint32_t words[] = {g.cylinders, g.heads, g.sectors};
      for (size_t i = 0; i < 3; ++i) {
        pc.Write16(at + 4 + 4 * i, static_cast<uint16_t>(words[i]));
        pc.Write16(at + 6 + 4 * i, static_cast<uint16_t>(words[i] >> 16));
      }
      for (size_t i = 0; i < 4; ++i) pc.Write16(at + 0x10 + 2 * i, static_cast<uint16_t>(g.sectorCount >> (16 * i)));
      pc.Write16(at + 0x18, 512);
      r.SetAH(0);
      return Succeed(r);
    }
    default:
      r.SetAH(0x01);  // a function this simulated BIOS does not offer
      r.flags |= Registers::kCarryFlag;
      return;
  }
}

}  // namespace

void InstallDosDrives(Pc& pc) {
  WriteDeviceChain(pc);
  if (Version(pc) >= 300) WriteCds(pc);
  pc.SetDosFunction(0x44, [&pc](Registers& r) { Ioctl(pc, r); });
  pc.SetDosFunction(0x36, [&pc](Registers& r) { FreeSpace(pc, r); });
  if (Version(pc) >= 710) pc.SetDosFunction(0x73, [&pc](Registers& r) { ExtendedFreeSpace(pc, r); });
  pc.HookInterrupt(0x13, [&pc](Registers& r) { FixedDisks(pc, r); });
}

}  // namespace sim
