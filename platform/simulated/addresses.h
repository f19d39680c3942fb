// The machine's fixed places, named once: the BIOS data area (linear
// addresses in segment 0000h), the ROM, the clock chip's registers and the
// I/O ports. The services and the derivation of a machine's state both use
// these names, so a field cannot be read at one address and set at another.
#pragma once
#include <cstdint>

namespace sim {

namespace bda {
const uint32_t kSegment = 0x400;        // 0040h:0000h; the key buffer's pointers are offsets from here
const uint32_t kSerialPorts = 0x400;     // 4 words, COM1..COM4
const uint32_t kParallelPorts = 0x408;   // 4 words, LPT1..LPT4
const uint32_t kEquipment = 0x410;       // word, interrupt 11h
const uint32_t kBaseMemoryKb = 0x413;    // word, interrupt 12h
const uint32_t kKeyboardFlags1 = 0x417;
const uint32_t kKeyboardFlags2 = 0x418;
const uint32_t kAltKeypad = 0x419;
const uint32_t kKeyBufferHead = 0x41A;   // word, offset in segment 0040h
const uint32_t kKeyBufferTail = 0x41C;
const uint32_t kVideoMode = 0x449;
const uint32_t kScreenColumns = 0x44A;   // word
const uint32_t kScreenBufferSize = 0x44C;  // word
const uint32_t kPageStart = 0x44E;       // word
const uint32_t kCursorPositions = 0x450;  // 8 words, one per page
const uint32_t kCursorEnd = 0x460, kCursorStart = 0x461;
const uint32_t kActivePage = 0x462;
const uint32_t kCrtControllerPort = 0x463;  // word
const uint32_t kModeControl = 0x465, kColourSelect = 0x466;
const uint32_t kTickCount = 0x46C;       // dword of ticks since midnight
const uint32_t kMidnightFlag = 0x470;
const uint32_t kCtrlBreak = 0x471;
const uint32_t kFixedDiskCount = 0x475;
const uint32_t kParallelTimeouts = 0x478;  // 4 bytes
const uint32_t kSerialTimeouts = 0x47C;    // 4 bytes
const uint32_t kKeyBufferStart = 0x480, kKeyBufferEnd = 0x482;  // words
const uint32_t kScreenRows = 0x484;      // rows - 1, EGA/VGA
const uint32_t kCharacterHeight = 0x485;  // word, EGA/VGA
const uint32_t kEgaInfo = 0x487;
const uint32_t kEgaSwitches = 0x488;
const uint32_t kVgaFlags = 0x489;
const uint32_t kCombinationIndex = 0x48A;
const uint32_t kDisketteController = 0x48F;
const uint32_t kMediaStateA = 0x490, kMediaStateB = 0x491;
const uint32_t kKeyboardFlags3 = 0x496;  // enhanced keyboard
const uint32_t kKeyboardFlags4 = 0x497;  // keyboard LEDs and command state
const uint32_t kSavePointer = 0x4A8;     // far pointer of the EGA/VGA BIOS
const uint32_t kSingleDrive = 0x504;
const uint32_t kDisketteParameters = 0x522;  // 11 bytes, DOS's copy; interrupt 1Eh points here
}  // namespace bda

namespace rom {
const uint32_t kResetJump = 0xFFFF0;  // JMP FAR, 5 bytes
const uint32_t kDate = 0xFFFF5;       // 8 characters
const uint32_t kModelByte = 0xFFFFE;
const uint32_t kLastByte = 0xFFFFF;
}  // namespace rom

// Registers of the clock and setup chip.
namespace cmos {
const uint8_t kStatusA = 0x0A, kStatusB = 0x0B, kStatusC = 0x0C, kStatusD = 0x0D;
const uint8_t kDiagnostic = 0x0E, kShutdown = 0x0F;
const uint8_t kDiskettes = 0x10;      // drive A high nibble, drive B low nibble
const uint8_t kFixedDisks = 0x12;     // disk 1 high nibble, disk 2 low nibble
const uint8_t kEquipment = 0x14;
const uint8_t kBaseMemory = 0x15;     // and 16h
const uint8_t kExtendedMemory = 0x17;  // and 18h
const uint8_t kFixedDisk1Type = 0x19, kFixedDisk2Type = 0x1A;
const uint8_t kChecksumFrom = 0x10, kChecksumTo = 0x2D;
const uint8_t kChecksum = 0x2E;       // and 2Fh: the sum of 10h to 2Dh
const uint8_t kExtendedMemoryFound = 0x30;  // and 31h, by the power-on test
const uint8_t kCentury = 0x32;
}  // namespace cmos

// Variables of the simulated DOS at 0100h:0000h (dos_system.cpp).
namespace dosvar {
const uint32_t kBreakFlag = 0x1000;   // byte: 1 while BREAK is on
const uint32_t kCurrentPsp = 0x1006;  // word
}  // namespace dosvar

// Drivers of CONFIG.SYS, inside DOS's system block (dos_system.cpp).
namespace driver {
const uint16_t kEmsSegment = 0x0201;  // the expanded memory manager's device header
// The other drivers of CONFIG.SYS, each a header at its segment's start.
const uint16_t kXmsSegment = 0x0211, kAnsiSegment = 0x0221, kCdRomSegment = 0x0231;
// DOS's own devices, in its code below the memory chain: CON first, one
// 18-byte header after the other.
const uint16_t kDosDevices = 0x0070;
}  // namespace driver

namespace port {
const uint16_t kCmosIndex = 0x70, kCmosData = 0x71;
const uint16_t kMonoStatus = 0x3BA, kColourStatus = 0x3DA;
const uint16_t kMonoCrtController = 0x3B4, kColourCrtController = 0x3D4;
}  // namespace port

}  // namespace sim
