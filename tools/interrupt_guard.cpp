#include "tools/interrupt_guard.h"

#include "frame/exit.h"
#include "frame/state.h"
#include "screen/video_state.h"

namespace {

const int16_t kAny = -1;

// What a refused call must also have in its registers.
enum When : uint8_t {
  kAlways,
  kLongWait,      // CX:DX microseconds beyond kLongestWait
  kOwnBlock,      // ES names VELKOR's program or environment block
  kTrackWrite,    // generic block IOCTL: write track, format track, set media ID
  kWriteFlagInSi, // FAT32 absolute disk access with SI bit 0: a write
  kPowerOff,      // APM set power state: off
  kEventMask,     // a mouse event routine with events to call it for
  kBuffer,        // and up: writes kBuffers[when - kBuffer] over memory in use
};

// Four bytes an entry: kAny for AH or AL becomes a bit of when.
const uint8_t kAnyAh = 0x80, kAnyAl = 0x40;
struct RefusedCall {
  uint8_t number, ah, al, when;
  constexpr RefusedCall(uint8_t n, int16_t h, int16_t l, uint8_t w)
      : number(n), ah(static_cast<uint8_t>(h)), al(static_cast<uint8_t>(l)),
        when(static_cast<uint8_t>(w | (h == kAny ? kAnyAh : 0) | (l == kAny ? kAnyAl : 0))) {}
};

// Where a call writes what it returns: segment and offset registers (word
// indexes into Registers) and the bytes, unit times the count register.
const uint8_t kAx = 0, kBx = 1, kCx = 2, kDx = 3, kSi = 5, kDi = 6, kDs = 7, kEs = 8;
const uint8_t kOnce = 10, kAlCount = 11, kLineCount = 12, kNoOffset = 13;
const uint8_t kPacket = 14;     // the blocks the packet at DS:SI names, as many as its word at +2
const uint8_t kMoveWords = 15;  // CX words to the 24-bit base of the descriptor at ES:SI+18h
const uint8_t kFcbSize = 16;    // 37 bytes, 44 for an extended FCB (first byte FFh)
const uint8_t kNameEnd = 17;    // the path there up to its 0, and 13 bytes from it on
const uint8_t kRecords = 18;    // the FCB's records (27h: CX of them) at the DTA, past its first 128 bytes
const uint8_t kQueried = 19;    // and up: what kQueries[count - kQueried] answers, times unit
// Segment and offset share a byte: four bytes an entry.
struct Buffer {
  uint8_t registers, count;
  uint16_t unit;
  constexpr Buffer(uint8_t s, uint8_t o, uint8_t c, uint16_t u)
      : registers(static_cast<uint8_t>(s << 4 | o)), count(c), unit(u) {}
};
const Buffer kBuffers[] = {
    // Disk reads: the sectors arrive while the BIOS waits for the
    // controller's interrupt, so the vector table is in use for them.
    {kEs, kBx, kAlCount, 512},   // sectors read
    {kEs, kBx, kAlCount, 519},   // 13h 0Ah: read long, up to 7 ECC bytes behind each sector
    {kDs, kSi, kPacket, 512},    // 13h 42h: extended read
    {kDs, kBx, kCx, 512},        // 25h: sectors read (CX FFFFh: as many as the packet at DS:BX names)
    // The console's keys and a file's sectors arrive while interrupts run too.
    {kDs, kDx, kCx, 1},          // 21h 3Fh: read from a file or device
    {kDs, kDx, kLineCount, 1},   // 21h 0Ah: as long as its first byte says, plus 2
    {kDs, kDx, kCx, 1},          // 21h 4402h, 4404h, 65h 21h, A1h: CX bytes
    {kDs, kSi, kOnce, 64},       // 21h 47h: current directory
    {kDs, kDx, kOnce, 128},      // 21h 1Ah: the DTA that finds and FCB reads fill later
    {kEs, kDi, kOnce, 64},       // 10h 1Bh: state information
    {kEs, kBx, kOnce, 1024},     // 10h 1C01h: video state, all of it under 1 KB
    {kDx, kNoOffset, kOnce, 256},  // 21h 26h, 55h: a PSP made at segment DX
    {kEs, kDx, kOnce, 17},       // 10h 1009h: the palette registers and the overscan
    {kEs, kDx, kCx, 3},          // 10h 1017h: DAC registers
    {kEs, kDi, kOnce, 512},      // 10h 4F00h: VBE information
    {kEs, kDi, kOnce, 256},      // 10h 4F01h: VBE mode information
    {kEs, kDi, kOnce, 128},      // 21h 60h: a full path name; 5F02h: a network name
    {kDs, kDx, kOnce, 34},       // 21h 38h: country information (DX FFFFh sets it instead)
    {kEs, kDi, kOnce, 12},       // 21h 29h: drive, name and extension of an FCB
    {kEs, kDx, kQueried, 1},     // 33h 0016h: as long as 0015h says
    {kEs, kDi, kCx, 1},          // 21h 6501h to 6507h: country records, CX bytes at most
    {kDs, kDx, kNameEnd, 1},     // 21h 5Ah: the file's name appended to the path
    {kDs, kDx, kOnce, 16},       // 21h 5E00h: the machine name
    {kDs, kSi, kOnce, 16},       // 21h 5F02h: the local device name
    {kDs, kDx, kFcbSize, 1},     // FCB functions: the fields DOS fills, up to the random record
    {kDs, kSi, kOnce, 4},        // 13h 42h: the packet, its block count written back at +2
    {kDs, kSi, kOnce, 66},       // 13h 48h: drive parameters, EDD 3.0's longest
    {kEs, kSi, kOnce, 48},       // 15h 87h: the descriptor table the BIOS completes
    {kEs, kSi, kMoveWords, 2},   // 15h 87h: the block moved
    {kEs, kDi, kQueried + 1, 4},  // 67h 4Dh: a handle and its pages for each open handle
    {kEs, kDi, kQueried + 2, 1},  // 67h 4E00h, 4E02h: the page map, as long as 4E03h says
    {kEs, kDi, kOnce, 8},        // 67h 5300h: a handle's name
    {kDs, kDx, kRecords, 1},     // 21h 14h, 21h, 27h: the records read into the DTA
    {kEs, kDi, kOnce, 4096},     // 67h DE01h: VCPI's page table for the first megabyte
    {kDs, kSi, kOnce, 24},       // 67h DE01h: three descriptors for the server's GDT
};
enum : uint8_t {
  kSectors = kBuffer, kLongSectors, kPacketSectors, kDosSectors, kHandleRead, kLine, kRead, kDirectory, kTransferArea,
  kVideoInfo, kVideoSave, kNewPsp, kPalette, kDacBlock, kVbeInfo, kVbeMode, kFullName, kCountry, kParsedName,
  kMouseState, kCountryRecords, kTempName, kMachineName, kLocalName, kFcb, kDiskPacket,
  kDriveParameters, kMoveTable, kMoveTarget, kEmsHandles, kEmsMap, kEmsName, kDtaRecords, kPageTable,
  kDescriptors
};
// The sizes asked of the driver before the call: the number, AX and the
// register of the answer.
struct Query {
  uint16_t ax;
  uint8_t number, answer;
};
const Query kQueries[] = {
    {0x0015, 0x33, kBx},  // the mouse driver's state
    {0x4B00, 0x67, kBx},  // EMS: open handles
    {0x4E03, 0x67, kAx},  // EMS: a page map's bytes in AL, AH 0
};
static_assert(kDescriptors < kAnyAl, "the kinds of call stay clear of the kAny bits");

// Every call here is refused with message 20, and only these (besides
// numbers above FFh and empty vectors).
const RefusedCall kRefused[] = {
    // End the program or restart the machine behind VELKOR's back.
    {0x18, kAny, kAny, kAlways},  // ROM BASIC or the BIOS's boot failure: a restart
    {0x19, kAny, kAny, kAlways},  // bootstrap
    {0x20, kAny, kAny, kAlways},  // end the program
    {0x22, kAny, kAny, kAlways},  // the terminate address, not a handler
    {0x27, kAny, kAny, kAlways},  // end and stay resident
    {0x21, 0x00, kAny, kAlways},
    {0x21, 0x31, kAny, kAlways},
    {0x21, 0x4C, kAny, kAlways},
    {0x15, 0x53, 0x07, kPowerOff},
    // VELKOR's own hooks: they end it with a failure report or as a break.
    {0x00, kAny, kAny, kAlways},
    {0x1B, kAny, kAny, kAlways},
    {0x23, kAny, kAny, kAlways},
    // Vectors that point at tables, not code.
    {0x1D, kAny, kAny, kAlways},  // video parameters
    {0x1E, kAny, kAny, kAlways},  // diskette parameters
    {0x1F, kAny, kAny, kAlways},  // graphics characters
    {0x41, kAny, kAny, kAlways},  // first fixed disk's parameters
    {0x43, kAny, kAny, kAlways},  // EGA/VGA graphics characters
    {0x44, kAny, kAny, kAlways},  // PCjr and Tandy 1000: the graphics characters 00h to 7Fh
    {0x46, kAny, kAny, kAlways},  // second fixed disk's parameters
    {0x30, kAny, kAny, kAlways},  // DOS's far jump for CP/M-style calls fills
    {0x31, kAny, kAny, kAlways},  // the slots of 30h and 31h
    // Never come back to VELKOR: protected mode, the EMS jump and call.
    {0x15, 0x89, kAny, kAlways},
    {0x67, 0x55, kAny, kAlways},
    {0x67, 0x56, kAny, kAlways},
    {0x67, 0xDE, 0x0C, kAlways},  // VCPI: switch to protected mode
    // VCPI: the interrupt controllers' vectors moved, the debug registers
    // loaded; 4 KB pages given with no handle to free them by.
    {0x67, 0xDE, 0x0B, kAlways},
    {0x67, 0xDE, 0x09, kAlways},
    {0x67, 0xDE, 0x04, kAlways},
    // The pointing device taken from the mouse driver: a handler at a typed
    // address, the device reset or set up anew.
    {0x15, 0xC2, 0x07, kAlways},
    {0x15, 0xC2, 0x01, kAlways},
    {0x15, 0xC2, 0x05, kAlways},
    // Block for long with no way to break them off.
    {0x15, 0x86, kAny, kLongWait},
    // Arm a write or a call that comes after the call has returned, where
    // nothing can undo it: the event wait's flag byte at ES:BX, the mouse
    // driver's event routine at ES:DX.
    {0x15, 0x83, 0x00, kAlways},
    {0x33, 0x00, 0x0C, kEventMask},
    {0x33, 0x00, 0x14, kEventMask},
    {0x33, 0x00, 0x18, kEventMask},
    // The driver's state restored from ES:DX brings the event routine and
    // its mask from there: typed registers arm whatever the buffer holds.
    {0x33, 0x00, 0x17, kAlways},
    {0x33, 0x00, 0x16, kMouseState},
    // Hand VELKOR's own memory away.
    {0x21, 0x49, kAny, kOwnBlock},
    {0x21, 0x4A, kAny, kOwnBlock},
    // Read sectors over the BIOS data area, DOS or VELKOR itself: the
    // machine or VELKOR hangs, and nothing can put those bytes back.
    {0x13, 0x02, kAny, kSectors},
    {0x40, 0x02, kAny, kSectors},
    // Return records over memory in use where the registers point.
    {0x21, 0x0A, kAny, kLine},
    {0x21, 0x3F, kAny, kHandleRead},
    {0x21, 0x47, kAny, kDirectory},
    {0x21, 0x1A, kAny, kTransferArea},
    {0x10, 0x1B, kAny, kVideoInfo},
    {0x10, 0x1C, 0x01, kVideoSave},
    {0x21, 0x26, kAny, kNewPsp},
    {0x21, 0x55, kAny, kNewPsp},
    {0x10, 0x10, 0x09, kPalette},
    {0x10, 0x10, 0x17, kDacBlock},
    {0x10, 0x4F, 0x00, kVbeInfo},
    {0x10, 0x4F, 0x01, kVbeMode},
    {0x25, kAny, kAny, kDosSectors},
    {0x21, 0x44, 0x02, kRead},  // IOCTL: read a device's control data
    {0x21, 0x44, 0x04, kRead},
    {0x21, 0x60, kAny, kFullName},
    {0x21, 0x38, kAny, kCountry},
    {0x21, 0x29, kAny, kParsedName},
    {0x21, 0x65, 0x01, kCountryRecords},
    {0x21, 0x65, 0x02, kCountryRecords},
    {0x21, 0x65, 0x04, kCountryRecords},
    {0x21, 0x65, 0x05, kCountryRecords},
    {0x21, 0x65, 0x06, kCountryRecords},
    {0x21, 0x65, 0x07, kCountryRecords},
    {0x21, 0x65, 0x21, kRead},  // a text capitalized in place, CX bytes
    {0x21, 0x65, 0xA1, kRead},
    {0x21, 0x5A, kAny, kTempName},
    {0x21, 0x5E, 0x00, kMachineName},
    {0x21, 0x5F, 0x02, kLocalName},
    {0x21, 0x5F, 0x02, kFullName},
    // Open, find, read, write, size: DOS writes the FCB at DS:DX back.
    {0x21, 0x0F, kAny, kFcb},
    {0x21, 0x11, kAny, kFcb},
    {0x21, 0x12, kAny, kFcb},
    {0x21, 0x14, kAny, kFcb},
    {0x21, 0x15, kAny, kFcb},
    {0x21, 0x16, kAny, kFcb},
    {0x21, 0x21, kAny, kFcb},
    {0x21, 0x22, kAny, kFcb},
    {0x21, 0x23, kAny, kFcb},
    {0x21, 0x24, kAny, kFcb},
    {0x21, 0x27, kAny, kFcb},
    {0x21, 0x28, kAny, kFcb},
    // Reads go to the DTA, where 1Ah last put it, as many bytes as the FCB's records.
    {0x21, 0x14, kAny, kDtaRecords},
    {0x21, 0x21, kAny, kDtaRecords},
    {0x21, 0x27, kAny, kDtaRecords},
    {0x13, 0x0A, kAny, kLongSectors},
    {0x13, 0x42, kAny, kPacketSectors},
    {0x13, 0x42, kAny, kDiskPacket},
    {0x13, 0x48, kAny, kDriveParameters},
    {0x15, 0x87, kAny, kMoveTable},
    {0x15, 0x87, kAny, kMoveTarget},
    {0x67, 0x4D, kAny, kEmsHandles},
    {0x67, 0x4E, 0x00, kEmsMap},
    {0x67, 0x4E, 0x02, kEmsMap},
    {0x67, 0x53, 0x00, kEmsName},
    {0x67, 0xDE, 0x01, kPageTable},
    {0x67, 0xDE, 0x01, kDescriptors},
    // Write to or format a disk: typed registers can only destroy its data.
    {0x13, 0x03, kAny, kAlways},  // write sectors
    {0x13, 0x05, kAny, kAlways},  // format track
    {0x13, 0x06, kAny, kAlways},  // format track, bad sectors
    {0x13, 0x07, kAny, kAlways},  // format drive
    {0x13, 0x0B, kAny, kAlways},  // write long
    {0x13, 0x1A, kAny, kAlways},  // low-level format (ESDI)
    {0x13, 0x43, kAny, kAlways},  // extended write, with or without verify
    {0x40, 0x03, kAny, kAlways},  // the diskette BIOS moved to 40h by a fixed disk's
    {0x40, 0x05, kAny, kAlways},
    {0x26, kAny, kAny, kAlways},  // absolute disk write
    {0x21, 0x44, 0x0D, kTrackWrite},
    {0x21, 0x73, 0x05, kWriteFlagInSi},
    // The PCjr's page registers: the CPU's window at B800h moved onto memory
    // in use (page 0 is the vector table), or the display moved off it.
    {0x10, 0x05, 0x81, kAlways},
    {0x10, 0x05, 0x82, kAlways},
    {0x10, 0x05, 0x83, kAlways},
};

// 15h 86h waits up to 71 minutes, and no key ends it.
const uint32_t kLongestWait = 5000000;  // microseconds

uint16_t CurrentPsp() {
  return CallWithAx(0x21, 0x5100).bx;  // DOS 2 and later, unlike 62h
}

// A block of DOS's memory: its control block is the paragraph below it.
// A segment from the block up to its last paragraph would make DOS take
// VELKOR's own memory for a control block.
bool InBlock(uint16_t block, uint16_t segment) {
  if (block == 0) return false;
  uint16_t paragraphs = PeekWord(static_cast<uint16_t>(block - 1), 3);
  return segment >= block && static_cast<uint16_t>(segment - block) <= paragraphs;
}

bool OwnBlock(uint16_t segment) {
  uint16_t psp = CurrentPsp();
  return InBlock(psp, segment) || InBlock(PeekWord(psp, 0x2C), segment);
}

// Memory in use that the guard cannot put back: from the BIOS data area
// (the vector table below it is restored) to the end of VELKOR's program
// block, which holds DOS, its memory control blocks, the programs that
// started VELKOR and VELKOR itself. A line typed into 0Ah's or 3Fh's buffer
// lands while interrupts run, and sectors read arrive while the BIOS waits
// for the controller's interrupt, so there the vector table is in use too.
bool LandsInUse(uint8_t kind, const Registers& r) {
  const Buffer& b = kBuffers[kind - kBuffer];
  const uint16_t* w = &r.ax;
  uint8_t o = b.registers & 15;
  uint16_t segment = w[b.registers >> 4], offset = o == kNoOffset ? 0 : w[o];
  uint32_t bytes;
  uint8_t count = b.count;
  if (kind == kDosSectors && r.cx == 0xFFFF && DosVersion >= 331) {
    // The packet of DOS 3.31 and later (before it, FFFFh sectors): its
    // count, offset and segment stand 2 bytes further on than 13h 42h's.
    count = kPacket;
    offset = static_cast<uint16_t>(offset + 2);
  }
  switch (count) {
    case kOnce: bytes = 1; break;
    case kAlCount: bytes = r.AL(); break;
    case kLineCount: bytes = PeekByte(segment, offset) + 2u; break;
    case kFcbSize: bytes = PeekByte(segment, offset) == 0xFF ? 44 : 37; break;
    case kPacket: {
      bytes = PeekWord(segment, static_cast<uint16_t>(offset + 2));
      uint16_t to = PeekWord(segment, static_cast<uint16_t>(offset + 6));
      offset = PeekWord(segment, static_cast<uint16_t>(offset + 4));
      segment = to;
      break;
    }
    case kMoveWords: {
      // The BIOS moves to a 24-bit base; the 386's fourth byte is not counted on.
      uint16_t low = PeekWord(segment, static_cast<uint16_t>(offset + 0x1A));
      uint8_t high = PeekByte(segment, static_cast<uint16_t>(offset + 0x1C));
      if (high >= 0x10) return false;  // above the first megabyte
      segment = static_cast<uint16_t>(high << 12 | low >> 4);
      offset = low & 15;
      bytes = r.cx;
      break;
    }
    case kRecords: {
      // The record size at 0Eh, 7 bytes on in an extended FCB. The DTA's
      // first 128 bytes are where 1Ah was let put it, or VELKOR's PSP:80h.
      uint32_t size = PeekWord(segment, static_cast<uint16_t>(offset + (PeekByte(segment, offset) == 0xFF ? 0x15 : 0x0E)));
      bytes = r.AH() == 0x27 ? size * r.cx : size;
      if (bytes <= 128) return false;
      bytes -= 128;
      Registers dta = CallWithAx(0x21, 0x2F00);
      segment = dta.es;
      offset = static_cast<uint16_t>(dta.bx + 128);
      break;
    }
    case kNameEnd:  // 13 bytes from the 0 that ends the path on
      for (bytes = 13; bytes < 0x10000 && PeekByte(segment, static_cast<uint16_t>(offset + bytes - 13)) != 0; ++bytes) {
      }
      break;
    default:
      if (count < kQueried) {
        bytes = w[count];
      } else {
        const Query& q = kQueries[count - kQueried];
        Registers size = CallWithAx(q.number, q.ax);
        bytes = (&size.ax)[q.answer];
      }
  }
  bytes *= b.unit;
  if (bytes == 0) return false;
  uint32_t from = static_cast<uint32_t>(segment) * 16 + offset;
  if (offset + bytes > 0x10000) {
    // The offset alone steps, so it wraps within the segment.
    from = static_cast<uint32_t>(segment) * 16;
    bytes = 0x10000;
  }
  uint16_t psp = CurrentPsp();
  uint32_t end = (static_cast<uint32_t>(psp) + PeekWord(static_cast<uint16_t>(psp - 1), 3)) * 16;
  return from < end && from + bytes > (kind <= kLine ? 0 : 0x400u);
}

bool Applies(const RefusedCall& c, const Registers& r) {
  uint8_t when = c.when & ~(kAnyAh | kAnyAl);
  switch (when) {
    case kLongWait: return (static_cast<uint32_t>(r.cx) << 16 | r.dx) > kLongestWait;
    case kOwnBlock: return OwnBlock(r.es);
    case kTrackWrite:
      return (r.CH() == 0x08 || r.CH() == 0x48) && (r.CL() == 0x41 || r.CL() == 0x42 || r.CL() == 0x46);
    case kWriteFlagInSi: return (r.si & 1) != 0;
    case kPowerOff: return r.cx == 0x0003;
    case kEventMask: return r.cx != 0;
    case kAlways: return true;
    case kCountry:
      if (r.dx == 0xFFFF) return false;
      break;

    default: break;
  }
  return LandsInUse(when, r);
}

const uint16_t kVectorWords = 512;
uint16_t vectorTable[kVectorWords];

void SaveVectorTable() {
  for (uint16_t i = 0; i < kVectorWords; ++i) vectorTable[i] = PeekWord(0, static_cast<uint16_t>(2 * i));
}

// Only the words that changed, with interrupts held, so that no hardware
// interrupt finds a vector half written.
void RestoreVectorTable() {
  InterruptsHeld held;
  for (uint16_t i = 0; i < kVectorWords; ++i) {
    uint16_t at = static_cast<uint16_t>(2 * i);
    if (PeekWord(0, at) != vectorTable[i]) PokeWord(0, at, vectorTable[i]);
  }
}

// AH of the EMS function in AX for the handle in DX.
uint8_t EmsStatus(uint16_t ax, uint8_t handle) {
  Registers r = ZeroRegisters();
  r.ax = ax;
  r.dx = handle;
  CallInterrupt(0x67, r);
  return r.AH();
}

void RestorePsp(uint16_t psp) {
  if (CurrentPsp() != psp) CallAxBx(0x21, 0x5000, psp);
}

// VELKOR's state before the call that runs, for the way back and for an
// exit that comes while the call runs (a break in a call that waits).
uint16_t savedPsp;
VideoState savedVideo;
void (*previousExitProc)() = 0;
// 10h AH 0Bh to 12h, AX 1C02h (a state restored from any buffer) and 1A01h
// (the display combination) may leave the border, the palette, the DAC, the
// character maps, the screen switched off, the display combination and the
// EGA/VGA's settings at 0487h to 0489h (cursor emulation, scan lines,
// palette loading) changed: a mode set with those bytes back gives them all
// back.
bool settingsCall;
uint16_t savedSettings[2];  // the words at 0487h and 0488h
// DOS's UMB link (5802h) and allocation strategy (5800h), as AL gives
// them; FFFFh where DOS has no such call.
uint16_t savedDos[2];
// 15h C2h calls: whether the pointing device is enabled (bit 5 of its
// status, C206h BH 00h), as C200h's BH sets it; FFFFh where the BIOS does
// not tell.
uint16_t savedPointing;

uint16_t PointingEnabled() {
  Registers r = CallWithAx(0x15, 0xC206);
  return r.Carry() ? 0xFFFF : static_cast<uint16_t>((r.BL() & 0x20) << 3);
}

void SaveState(uint8_t number, uint8_t ah) {
  savedPsp = CurrentPsp();
  savedVideo = CurrentVideo();
  savedSettings[0] = PeekWord(0, 0x487);
  savedSettings[1] = PeekWord(0, 0x488);
  for (uint8_t i = 0; i < 2; ++i) {
    Registers r = CallWithAx(0x21, static_cast<uint16_t>(0x5802 - 2 * i));
    savedDos[i] = r.Carry() ? 0xFFFF : r.AL();
  }
  savedPointing = number == 0x15 && ah == 0xC2 ? PointingEnabled() : 0xFFFF;
}

void RestoreState() {
  RestoreVectorTable();
  if (settingsCall || !(CurrentVideo() == savedVideo)) {
    PokeWord(0, 0x487, savedSettings[0]);
    PokeWord(0, 0x488, savedSettings[1]);
    SetVideo(savedVideo);
    RestoreVectorTable();  // the mode set points 43h at a font of its own
  }
  RestorePsp(savedPsp);
  // The link first: a strategy that names the upper memory needs it.
  for (uint8_t i = 0; i < 2; ++i)
    if (savedDos[i] != 0xFFFF) CallAxBx(0x21, static_cast<uint16_t>(0x5803 - 2 * i), savedDos[i]);
  if (savedPointing != 0xFFFF && PointingEnabled() != savedPointing) CallAxBx(0x15, 0xC200, savedPointing);
}

void GuardExit() {
  RestoreState();
  ExitProc = previousExitProc;
}

// The EMS handles open before page P's first call of 67h: every other one
// that is open when VELKOR ends was made by a call through P (43h, 5Ah)
// and is freed then.
bool knownHandles[255];
void (*exitBeforeHandles)() = 0;

void FreeNewHandles() {
  for (uint8_t h = 1; h != 0xFF; ++h)
    if (!knownHandles[h] && EmsStatus(0x4C00, h) == 0) EmsStatus(0x4500, h);
  ExitProc = exitBeforeHandles;
}

// Once a run: the exit procedure stays at the head of the chain from then
// on, as page P installs no other one for longer than a call.
void NoteHandles() {
  if (ExitProc == FreeNewHandles) return;
  // 4Ch, a handle's pages, answers AH 00h for an open one.
  for (uint8_t h = 1; h != 0xFF; ++h) knownHandles[h] = EmsStatus(0x4C00, h) == 0;
  exitBeforeHandles = ExitProc;
  ExitProc = FreeNewHandles;
}

}  // namespace

uint8_t RefusalKeys(RefusalKey* to, uint8_t room) {
  uint8_t n = 0;
  for (const RefusedCall& c : kRefused) {
    if (n == room) break;
    RefusalKey& k = to[n++];
    k.number = c.number;
    k.ah = c.when & kAnyAh ? -1 : c.ah;
    k.al = c.when & kAnyAl ? -1 : c.al;
    k.conditional = (c.when & ~(kAnyAh | kAnyAl)) != kAlways;
  }
  return n;
}

bool MayCallInterrupt(uint16_t number, const Registers& regs) {
  if (number > 0xFF) return false;
  uint8_t n = static_cast<uint8_t>(number);
  if (PeekWord(0, static_cast<uint16_t>(4u * n)) == 0 && PeekWord(0, static_cast<uint16_t>(4u * n + 2)) == 0)
    return false;  // nothing there to call
  for (const RefusedCall& c : kRefused) {
    if (c.number != n) continue;
    if (!(c.when & kAnyAh) && c.ah != regs.AH()) continue;
    if (!(c.when & kAnyAl) && c.al != regs.AL()) continue;
    if (Applies(c, regs)) return false;
  }
  return true;
}

void GuardedCall(uint8_t number, Registers& regs) {
  uint8_t ah = regs.AH();
  if (number == 0x67) NoteHandles();
  SaveState(number, ah);
  settingsCall = number == 0x10 && (static_cast<uint8_t>(ah - 0x0B) <= 7 || regs.ax == 0x1C02 || regs.ax == 0x1A01);
  previousExitProc = ExitProc;
  ExitProc = GuardExit;
  {
    // Held from before the call to after the restore: a handler that
    // returns with IRET comes back with them held, so a hardware interrupt
    // cannot find a vector the call broke (2508h with DS:DX = 0000h:0000h).
    InterruptsHeld held;
    SaveVectorTable();
    CallAnyInterrupt(number, regs);
    RestoreVectorTable();
  }
  ExitProc = previousExitProc;
  RestoreState();
}
