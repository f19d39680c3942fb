// DOS's drive letters, what DOS tells of each, their sizes, and the fixed
// disks as the BIOS knows them. No probe reads a diskette: DOS is asked only
// what it knows of such a drive without its medium.
#pragma once
#include <stdint.h>

enum DriveKind : uint8_t {
  kDriveAbsent,
  kDriveDiskette,
  kDriveFixed,
  kDriveRemovable,  // removable, but no diskette drive (an optical or cartridge drive)
  kDriveNetwork,
  kDriveCdRom,
  kDriveSubst,
  kDriveJoin,
  kDriveUnknown,    // there, but DOS says nothing of its kind
};

// The number of drive letters DOS knows (LASTDRIVE, or the drives found).
uint8_t DriveLetterCount();
// The kind of drive 0 (A:) on; DOS 3.0 and later.
uint8_t DriveKindOf(uint8_t drive);
// Whether a drive of that kind has a size VELKOR reads.
inline bool SizedKind(uint8_t kind) {
  return kind == kDriveFixed || kind == kDriveNetwork || kind == kDriveCdRom;
}

enum SpaceState : uint8_t { kSpaceRead, kSpaceNotReady };
struct DriveSpace {
  uint8_t state;
  bool extended;    // from 21h 7303h, not 36h
  uint32_t totalKb, freeKb;
};
// Size and free space: 21h 7303h from DOS 7 on, where it answers; 36h
// otherwise. A drive that is not ready meets VELKOR's critical error handler.
DriveSpace DriveSpaceOf(uint8_t drive);

struct FixedDisk {
  uint16_t cylinders;  // at most 1024, as 13h 08h can tell
  uint16_t heads;
  uint8_t sectors;     // per track
  bool enhanced;       // 13h 41h: the enhanced disk services are there
  uint32_t megabytes;  // from 48h's sector count where enhanced, else the geometry
};
// The BIOS's fixed disks, 13h 08h's count (0 when it knows none).
uint8_t BiosFixedDiskCount();
bool FixedDiskOf(uint8_t index, FixedDisk& disk);
