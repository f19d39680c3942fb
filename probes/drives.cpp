#include "probes/drives.h"

#include "frame/state.h"
#include "probes/dos_chains.h"
#include "probes/machine.h"

namespace {

const uint16_t kInvalidFunction = 1;

// A DOS call with DS on the scratch area, where the calls that take a
// buffer have it.
Registers DosWith(uint16_t ax, uint16_t bx, uint16_t cx = 0, uint16_t dx = 0) {
  Registers r = ZeroRegisters();
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  r.ds = ScratchArea().segment;
  CallDos(r);
  return r;
}

void PokeScratchWord(uint16_t offset, uint16_t value);

// The drive's entry of DOS's current directory structures: its flags
// (bit 15 network, 14 physical, 13 JOIN, 12 SUBST), 0 when there is none.
uint16_t CdsFlags(uint8_t drive) {
  FarAddress lists = ListOfLists();
  if (lists.IsNull() || DosVersion < 300) return 0;
  uint16_t at = static_cast<uint16_t>(lists.offset + (DosVersion >= 310 ? 0x16 : 0x17));
  uint16_t offset = PeekWord(lists.segment, at);
  uint16_t segment = PeekWord(lists.segment, static_cast<uint16_t>(at + 2));
  if (segment == 0xFFFF || (segment == 0 && offset == 0)) return 0;
  uint32_t entry = (static_cast<uint32_t>(segment) << 4) + offset +
                   static_cast<uint32_t>(drive) * (DosVersion >= 400 ? 0x58 : 0x51);
  if (entry + 0x45 > 0x100000u) return 0;
  uint16_t s = static_cast<uint16_t>(entry >> 4), o = static_cast<uint16_t>(entry & 0x0F);
  // An entry in use holds a path ("C:\...", a joined drive's the one it is
  // joined to) and is a physical or a network drive; DOSBox keeps other
  // bytes there.
  uint8_t letter = static_cast<uint8_t>(PeekByte(s, o) & 0xDF);
  uint16_t flags = PeekWord(s, static_cast<uint16_t>(o + 0x43));
  if (letter < 'A' || letter > 'Z' || PeekByte(s, static_cast<uint16_t>(o + 1)) != ':' || !(flags & 0xC000)) return 0;
  return flags;
}

bool IsCdRom(uint8_t drive) {
  Registers r = CallWithAx(0x2F, 0x1500);
  return r.bx != 0 && drive >= r.cx && drive - r.cx < r.bx;
}

// 440Dh's device type of a removable drive without touching its medium
// (the default parameters): diskette drives are 0-4, 7 and 9.
bool IsDisketteDrive(uint8_t drive) {
  if (DosVersion < 320) return true;
  // The drive's defaults, not its medium's; the type byte preset to none.
  PokeScratchWord(0, 0xFF00);
  FarAddress buffer = ScratchArea();
  if (DosWith(0x440D, static_cast<uint16_t>(drive + 1), 0x0860, buffer.offset).Carry()) return true;
  uint8_t type = PeekByte(buffer.segment, static_cast<uint16_t>(buffer.offset + 1));
  return type <= 4 || type == 7 || type == 9;
}

// Cluster counts into kilobytes, without a product past 32 bits for any
// cluster of up to 64 KB.
uint32_t ClustersKb(uint32_t clusters, uint32_t bytesPerCluster) {
  uint32_t halves = bytesPerCluster >> 9;  // half kilobytes a cluster
  if ((halves & 1) == 0) return clusters * (halves >> 1);
  return (clusters >> 1) * halves + ((clusters & 1) ? halves >> 1 : 0);
}

// The words a service left in the scratch area, from its start.
void ReadScratch(uint32_t* to, uint16_t bytes) {
  FarAddress b = ScratchArea();
  PeekBytes(b.segment, b.offset, reinterpret_cast<uint8_t*>(to), bytes);
}

void PokeScratchWord(uint16_t offset, uint16_t value) {
  FarAddress b = ScratchArea();
  PokeByte(b.segment, static_cast<uint16_t>(b.offset + offset), static_cast<uint8_t>(value));
  PokeByte(b.segment, static_cast<uint16_t>(b.offset + offset + 1), static_cast<uint8_t>(value >> 8));
}

const uint16_t kPathAt = 0x30, kSpaceSize = 0x2C;

// 7303h's record at the scratch area's start: false where DOS has no such
// function (it would leave the record's length word as it was, 0).
bool ExtendedSpace(uint8_t drive, DriveSpace& s) {
  FarAddress b = ScratchArea();
  PokeScratchWord(kPathAt, static_cast<uint16_t>(('A' + drive) | (':' << 8)));
  PokeScratchWord(kPathAt + 2, '\\');
  PokeScratchWord(0, 0);
  PokeScratchWord(2, 0);  // the record's version, which DOS wants 0
  Registers r = ZeroRegisters();
  r.ax = 0x7303;
  r.ds = r.es = b.segment;
  r.dx = static_cast<uint16_t>(b.offset + kPathAt);
  r.di = b.offset;
  r.cx = kSpaceSize;
  CallDos(r);
  if (r.Carry()) {
    if (r.ax == 0x7300 || r.ax == kInvalidFunction) return false;
    s.state = kSpaceNotReady;
    return true;
  }
  uint32_t record[kSpaceSize / 4];
  ReadScratch(record, kSpaceSize);
  if ((record[0] & 0xFFFF) == 0) return false;
  uint32_t cluster = record[1] * record[2];
  s.freeKb = ClustersKb(record[3], cluster);
  s.totalKb = ClustersKb(record[4], cluster);
  s.extended = true;
  return true;
}

}  // namespace

uint8_t DriveLetterCount() {
  // 0Eh answers the letters DOS knows (LASTDRIVE, or more drives), setting
  // the drive it is on again. The list of lists would say it too, but
  // DOSBox keeps 1 there.
  uint8_t current = CallWithAx(0x21, 0x1900).AL();
  uint8_t n = DosWith(0x0E00, 0, 0, current).AL();
  return n > 26 ? 26 : n;
}

uint8_t DriveKindOf(uint8_t drive) {
  uint8_t unit = static_cast<uint8_t>(drive + 1);
  uint16_t cds = CdsFlags(drive);
  uint16_t device = 0;  // 4409h: bit 15 SUBST, bit 12 remote
  if (cds & 0x2000) return kDriveJoin;  // DOS takes the letter itself for no drive
  if (DosVersion >= 310) {
    Registers r = DosWith(0x4409, unit);
    if (r.Carry()) return kDriveAbsent;
    device = r.dx;
  } else if (cds == 0 && DosWith(0x4408, unit).Carry()) {
    return kDriveAbsent;
  }
  if ((device & 0x8000) || (cds & 0x1000)) return kDriveSubst;
  if (IsCdRom(drive)) return kDriveCdRom;
  if ((device & 0x1000) || (cds & 0x8000)) return kDriveNetwork;
  Registers r = DosWith(0x4408, unit);
  if (r.Carry()) return kDriveUnknown;
  if (r.ax == 1) return kDriveFixed;
  return IsDisketteDrive(drive) ? kDriveDiskette : kDriveRemovable;
}

DriveSpace DriveSpaceOf(uint8_t drive) {
  DriveSpace s = {kSpaceRead, false, 0, 0};
  if (DosVersion >= 700 && ExtendedSpace(drive, s)) return s;
  Registers r = DosWith(0x3600, 0, 0, static_cast<uint16_t>(drive + 1));
  if (r.ax == 0xFFFF) {
    s.state = kSpaceNotReady;
    return s;
  }
  uint32_t cluster = static_cast<uint32_t>(r.ax) * r.cx;
  s.freeKb = ClustersKb(r.bx, cluster);
  s.totalKb = ClustersKb(r.dx, cluster);
  return s;
}

namespace {

// Interrupt 13h for a unit, with BX and DS:SI on the scratch area (48h's
// record).
Registers Disk(uint16_t ax, uint8_t unit, uint16_t bx) {
  FarAddress b = ScratchArea();
  Registers r = ZeroRegisters();
  r.ax = ax;
  r.bx = bx;
  r.dx = unit;
  r.ds = b.segment;
  r.si = b.offset;
  CallInterrupt(0x13, r);
  return r;
}

}  // namespace

uint8_t BiosFixedDiskCount() {
  Registers r = Disk(0x0800, 0x80, 0);
  if (r.Carry()) return 0;
  return r.DL() > 8 ? 8 : r.DL();
}

bool FixedDiskOf(uint8_t index, FixedDisk& d) {
  uint8_t unit = static_cast<uint8_t>(0x80 + index);
  Registers r = Disk(0x0800, unit, 0);
  if (r.Carry()) return false;
  // The highest numbers, so one more of each; the cylinder has 10 bits.
  d.cylinders = static_cast<uint16_t>(((r.CL() & 0xC0) << 2 | r.CH()) + 1);
  d.heads = static_cast<uint16_t>(r.DH() + 1);
  d.sectors = r.CL() & 0x3F;
  d.megabytes = (static_cast<uint32_t>(d.cylinders) * d.heads * d.sectors) >> 11;
  r = Disk(0x4100, unit, 0x55AA);
  d.enhanced = !r.Carry() && r.bx == 0xAA55 && (r.cx & 1);
  if (!d.enhanced) return true;
  PokeScratchWord(0, 0x1A);
  if (Disk(0x4800, unit, 0).Carry()) return true;
  uint32_t record[7];  // to the sector size's word
  ReadScratch(record, sizeof record);
  uint32_t halves = (record[6] & 0xFFFF) >> 9;  // 512-byte units a sector
  if (halves == 0) halves = 1;
  d.megabytes = ((record[5] << 21) | (record[4] >> 11)) * halves;
  return true;
}
