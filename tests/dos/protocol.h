// The files between the host runner and the DOS helper VTRUN.EXE, in the
// DOSBox folder: SCRIPT.BIN (host to helper), RESULT.BIN (helper to host:
// one ResultHeader and its Screens per run of VELKOR).
// Shared by both sides, so plain <stdint.h> and packed records.
#pragma once
#include <stdint.h>

namespace vtdos {

// One script step. Keys go into the BIOS buffer; the others act at the
// program's keyboard polls that find no key, as the host session's do.
enum StepKind : uint8_t {
  kStepKey = 'K',        // arg: the key word (scan code << 8 | character)
  kStepIdle = 'I',       // arg: idle polls to wait
  kStepWait = 'W',       // arg: milliseconds of machine time to wait
  kStepSnap = 'S',       // the screen into the result
  kStepCtrlBreak = 'B',  // what the keyboard BIOS does on Ctrl-Break
  kStepDosBreak = 'C',   // interrupt 23h, as DOS calls it on Ctrl-C
  kStepDivide = 'Z',     // a division by zero, in the program's context
  kStepSetByte = 'P',    // arg: offset in segment 0000h; value: the byte
  kStepPortOut = 'O',    // arg: an I/O port; value: the byte written to it
  kStepMark = 'M',       // the idle polls so far and the BIOS tick count into the result
  kStepLoopStart = '[',  // the steps up to the next kStepLoopEnd repeat
  kStepLoopEnd = ']',    // arg: passes in all
  kStepEndRun = 'E',     // this run's script ends; the steps after it run VELKOR anew
  kStepRegister = 'R',   // value: 0 AX, 1 BX, 2 CX, 3 DX; arg: that register of the next 'V'
  kStepVideo = 'V',      // interrupt 10h with the registers set since the last one
  kStepPaint = 'A',      // value: the attribute of every cell of the page shown
  kStepChains = 'L',     // DOS's memory and device chains, as the helper walks them
};
// The video calls and paints a run's script starts with happen before the
// child starts: the screen a user leaves behind (a mode, a font, a page, a
// cursor, colours).

struct __attribute__((packed)) Step {
  uint8_t kind;
  uint8_t value;  // kStepSetByte and kStepPortOut only
  uint16_t arg;
};

const unsigned kMaxSteps = 1000;  // in all runs
const unsigned kMaxSnaps = 24;   // per run
const unsigned kMaxMarks = 48;   // per run

struct __attribute__((packed)) Mark {
  uint32_t polls;  // idle polls of the program so far
  uint32_t ticks;  // BIOS tick count
};

struct __attribute__((packed)) ScriptHeader {
  char magic[4];  // "VTS1"
  uint16_t steps;
  uint8_t setClock;  // set the DOS date and the BIOS tick count below first
  uint8_t month, day;
  uint16_t year;
  uint32_t ticks;  // since midnight
  uint8_t paint;   // when not 0: every cell gets this attribute first
  uint16_t stackBottom, stackTop;  // the child's stack in its data segment
  char notReadyDrive;  // when not 0: a DOS open on this drive letter meets a critical error
  uint8_t breakOn;     // when not 0: BREAK ON (function 3301h) before the runs
  uint8_t alignStart;  // when not 0: each run's child starts at a timer tick
};

// What DOS and the BIOS keep that a program can change and must give back.
struct __attribute__((packed)) DosState {
  uint16_t emsFreePages;   // 67h 42h BX; FFFFh without EMS
  uint16_t emsHandles;     // 67h 4Bh BX; FFFFh without EMS
  uint16_t strategy;       // 21h 5800h AX; FFFFh where refused
  uint16_t umbLink;        // 21h 5802h AL; FFFFh where refused
  uint16_t pointing;       // 15h C206h BH 00h: BL bit 5, the device enabled; FFFFh where refused
};

struct __attribute__((packed)) Screen {
  uint16_t segment;  // the text screen the BIOS mode names (B800h, B000h)
  uint8_t mode;      // BIOS video mode
  uint8_t cursorColumn, cursorRow;  // 0-based, BIOS data area
  uint8_t cursorStart, cursorEnd;
  uint8_t hour, minute, second, hundredths;  // DOS time when taken
  uint32_t polls;                            // idle polls of the program so far
  uint8_t columns, rows;                     // BIOS data area: 044Ah, 0484h + 1
  uint8_t page;                              // active display page, 0462h
  uint16_t pageStart;                        // its offset in the video segment, 044Eh
  uint8_t characterHeight;                   // 0485h
  uint8_t modeControl;                       // 0465h (bit 5: blinking on)
  // The rows past the 25th of a taller screen: the attribute all their
  // cells have, FFh when they differ, 0 when there are none.
  uint8_t belowAttribute;
  // What an EGA/VGA keeps of its screen beside the mode: 0487h to 0489h
  // (cursor emulation, scan lines, palette loading), the palette registers
  // and the overscan, the DAC entry of colour 7, the sequencer's clocking
  // mode (bit 5: screen off) and character map select.
  uint8_t videoFlags[3];
  uint8_t palette[17];
  uint8_t dac7[3];
  uint8_t clocking, characterMaps;
  DosState dos;
  // Character, attribute, from the page's start (row-major in the screen's
  // own columns).
  uint8_t cells[80 * 25 * 2];
};

// DOS's chains as the helper walks them at step L, while the program runs.
const unsigned kMaxBlocks = 40, kMaxDevices = 24;
struct __attribute__((packed)) ChainBlock {
  uint16_t segment, owner, size;
  uint8_t signature;
};
struct __attribute__((packed)) ChainDevice {
  uint16_t segment, offset, attribute;
  uint8_t name[8];
};

struct __attribute__((packed)) ResultHeader {
  char magic[4];  // "VTR1"
  uint16_t execError;            // DOS error of function 4Bh, 0 when it ran
  uint8_t exitCode, exitType;    // DOS function 4Dh: AL, AH
  uint8_t scriptRanOut;          // the program still ran at the script's end
  uint8_t snaps;
  uint16_t divideSegment, divideOffset, childPsp;  // where step Z divided
  uint8_t changedVectors[32];    // bit n: vector n differs after the run
  uint16_t stackUsed;            // deepest use of the child's stack, bytes
  uint32_t childStart, childEnd; // BIOS tick count before the exec and after it
  uint8_t marks;
  Mark mark[kMaxMarks];
  uint8_t blocks, devices;       // walked at the last step L (0: none)
  ChainBlock block[kMaxBlocks];
  ChainDevice device[kMaxDevices];
  Screen start;                  // before the program started
  Screen final;                  // after it ended
  // followed by `snaps` Screens
};

}  // namespace vtdos
