// The one boundary between VELKOR and a machine. Everything the program shows
// is read through these operations; the DOS build implements them on the real
// PC, the host build on the simulated PC. Nothing else may reach a machine.
#pragma once
#include <stdint.h>

// The register record of a software interrupt call, in this order.
struct Registers {
  uint16_t ax, bx, cx, dx, bp, si, di, ds, es, flags;

  uint8_t AL() const { return static_cast<uint8_t>(ax); }
  uint8_t AH() const { return static_cast<uint8_t>(ax >> 8); }
  uint8_t BL() const { return static_cast<uint8_t>(bx); }
  uint8_t BH() const { return static_cast<uint8_t>(bx >> 8); }
  uint8_t CL() const { return static_cast<uint8_t>(cx); }
  uint8_t CH() const { return static_cast<uint8_t>(cx >> 8); }
  uint8_t DL() const { return static_cast<uint8_t>(dx); }
  uint8_t DH() const { return static_cast<uint8_t>(dx >> 8); }
  void SetAL(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
  void SetAH(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | (v << 8)); }
  void SetBL(uint8_t v) { bx = static_cast<uint16_t>((bx & 0xFF00) | v); }
  void SetBH(uint8_t v) { bx = static_cast<uint16_t>((bx & 0x00FF) | (v << 8)); }
  void SetCL(uint8_t v) { cx = static_cast<uint16_t>((cx & 0xFF00) | v); }
  void SetCH(uint8_t v) { cx = static_cast<uint16_t>((cx & 0x00FF) | (v << 8)); }
  void SetDL(uint8_t v) { dx = static_cast<uint16_t>((dx & 0xFF00) | v); }
  void SetDH(uint8_t v) { dx = static_cast<uint16_t>((dx & 0x00FF) | (v << 8)); }
  bool Carry() const { return (flags & kCarryFlag) != 0; }
  bool Zero() const { return (flags & kZeroFlag) != 0; }

  static const uint16_t kCarryFlag = 0x0001;
  static const uint16_t kZeroFlag = 0x0040;
};

struct FarAddress {
  uint16_t segment;
  uint16_t offset;
  bool IsNull() const { return segment == 0 && offset == 0; }
};

// --- implemented by each machine (platform/dos, platform/simulated) ---

// A new record with every register zero. Out of line: the call is smaller
// than the stores, at each of the many places that make a record.
Registers ZeroRegisters();

uint8_t PeekByte(uint16_t segment, uint16_t offset);
uint16_t PeekWord(uint16_t segment, uint16_t offset);
// count bytes from offset on, as that many PeekByte calls would read them
// (the offset wraps within the segment): the dump viewer's 256 a pass.
void PeekBytes(uint16_t segment, uint16_t offset, uint8_t* to, uint16_t count);
void PokeByte(uint16_t segment, uint16_t offset, uint8_t value);
// Writes one character cell of text video memory (character, attribute).
void PokeWord(uint16_t segment, uint16_t offset, uint16_t value);
// Writes count cells of text video memory from offset on: the characters
// with one attribute. The screen layer's runs of text go through here, so a
// machine can write them without a call per cell.
void PokeCells(uint16_t segment, uint16_t offset, const uint8_t* chars, uint8_t count,
               uint8_t attribute);
// A run of text cells for PokeRuns: count characters from chars, under one
// attribute, from offset on. A plain run is known to hold no control.
struct CellRun {
  const uint8_t* chars;
  uint16_t offset;
  uint8_t count;
  uint8_t plain;
};
// Writes the runs in turn, up to the first character below 0Eh in a run
// that is not plain (it may be a control, which the screen layer writes its
// own way). Returns the index of the run holding it, or count when there is
// none; that run's cells before it may be written already. The result
// table's redraw is one such call.
uint8_t PokeRuns(uint16_t segment, const CellRun* runs, uint8_t count, uint8_t attribute);
// Cells made ready in VELKOR's own memory: as many of them as the length
// byte says when the run is written, from cells on to offset on. A careful
// run may hold a control, which the screen layer writes its own way.
struct CellImage {
  const uint16_t* cells;
  const uint8_t* length;
  uint16_t offset;
  uint8_t careful;
};
// Copies the runs into video memory in turn, up to the first careful one
// (runs of no cells are passed over); returns its index, or count when
// there is none. The result table's redraw is one such call, a block move
// for each field.
uint8_t PokeImages(uint16_t segment, const CellImage* runs, uint8_t count);
uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);

// Loads every register but Flags, enters the handler of the vector as INT
// would, and stores all ten words back, Flags included. The handler returns
// with SS:SP as it found them, as every service VELKOR asks for does.
void CallInterrupt(uint8_t number, Registers& regs);
// The same for any call at all (page P's, or DOS 2's exec): the handler may
// come back with a stack of its own (25h and 26h leave the flags on it).
// The flags pushed for it have IF set, as a program's INT pushes them, even
// where the caller holds interrupts off; it comes back with them held.
void CallAnyInterrupt(uint8_t number, Registers& regs);
// The interrupt called with AX set and every other register zero, as
// CallInterrupt would; what the handler left in the registers. The probes'
// call, which each machine makes its fastest way.
Registers CallWithAx(uint8_t number, uint16_t ax);
// Whether the machine has an answer for the call at all: a replayed
// capture holds only the calls it saw; every other machine answers all.
bool CallAnswered(uint8_t number, const Registers& regs);
// A far call into a routine that returns with RETF (DOS's case-map routine).
void CallFar(FarAddress routine, Registers& regs);

// A buffer in the machine's own memory for records that services fill.
// It holds at least kScratchSize bytes and is the same for the whole run;
// kStagingSize more bytes follow, for what the program itself writes out
// through DOS while a service's record must stay as it is.
const uint16_t kScratchSize = 512;  // a VBE 2.0 information block
const uint16_t kStagingSize = 256;
FarAddress ScratchArea();

// Runs in far memory, for a capture's packing (each machine its fastest
// way, string instructions on the PC; neither counts as a page's read):
// how many of the count bytes from offset on equal the first; and where
// among them three equal bytes in a row first begin, count when nowhere.
// Neither reads past count bytes or past the segment's end.
uint16_t SameBytes(uint16_t segment, uint16_t offset, uint16_t count);
// count bytes of VELKOR's own memory into far memory at to (segment in the
// high word, offset in the low).
void PokeBytes(uint32_t to, const uint8_t* from, uint16_t count);
uint16_t TripleAt(uint16_t segment, uint16_t offset, uint16_t count);

// Holds the machine's interrupts off around a read-modify-write; the token
// from Hold goes back to Release, which restores the previous state.
uint16_t HoldInterrupts();
void ReleaseInterrupts(uint16_t token);

// The processor and what belongs to it (the extended pages): on DOS the
// instruction tests run, on the simulated PC its description answers.
// The class the tests tell: the flags from the 80286 on (AC for the 80486,
// ID for CPUID), below it the shift-count masking (80186), NEC's own
// instructions (V20, V30) and the prefetch queue (8088 against 8086).
enum : uint8_t {
  kCpu8088, kCpu8086, kCpuV20, kCpuV30, kCpu80188, kCpu80186, kCpu80286, kCpu80386, kCpu80486, kCpuCpuid
};
uint8_t ProcessorClass();
struct CpuidAnswer {
  uint32_t eax, ebx, ecx, edx;
};
// Only on a processor of the CPUID class.
CpuidAnswer Cpuid(uint32_t leaf);
// SMSW (not privileged, so it tells virtual-8086 mode too); only from the
// 80286 on.
uint16_t MachineStatusWord();
// The coprocessor tests in their no-wait forms, only where the EM bit is
// clear (else the first of them traps to interrupt 07h): 0 none, 1 one
// with projective infinity (8087, 80287), 2 affine (80387 and later).
uint8_t CoprocessorTest();
// The processor's clock in kHz, measured against the timer tick: by the
// time-stamp counter where timeStamp, by a timed loop of the class otherwise;
// 0 where the tick stands still (interrupts held off, the timer masked).
// Called on every cycle of a page: a machine may give its last figure and
// measure anew across calls or at most once a second.
uint32_t MeasureClockKhz(uint8_t processorClass, bool timeStamp);
// Whether the A20 line is on: FFFFh:0010h + x is then not 0000h:x.
bool A20LineOn();

// Block work on VELKOR's own memory, each machine doing it its fastest way
// (string instructions on the PC), for the table's images.
// Copies n bytes from to to; returns the index of the first byte that
// changed, n when none did.
uint8_t CopyChanged(uint8_t* to, const uint8_t* from, uint8_t n);
// count text cells of the characters under one attribute; returns the
// index of the first character below 0Eh, count when there is none.
uint8_t MakeCells(uint16_t* cells, const uint8_t* chars, uint8_t count, uint8_t attribute);

// --- built on the operations above, the same on every machine ---

void CallDos(Registers& regs);
// PeekBytes with the far address in one double word (segment high), for
// code that passes three arguments at most (the capture's, far_segment.py).
void PeekInto(uint32_t from, uint8_t* to, uint16_t count);
// A call with AX and BX set, every other register zero.
void CallAxBx(uint8_t number, uint16_t ax, uint16_t bx);
FarAddress GetVector(uint8_t number);

// DOS calendar services.
struct DosDate {
  uint16_t year;
  uint8_t month, day, weekday;  // weekday 0 = Sunday
};
struct DosTime {
  uint8_t hour, minute, second, hundredths;
};
DosDate SystemDate();
DosTime SystemTime();
// The packed date and time stamp of file handle 0; both 0 when DOS refuses.
struct DosFileStamp {
  uint16_t date, time;
};
DosFileStamp StandardInputStamp();

// Scoped form of HoldInterrupts/ReleaseInterrupts.
class InterruptsHeld {
 public:
  InterruptsHeld() : token_(HoldInterrupts()) {}
  ~InterruptsHeld() { ReleaseInterrupts(token_); }
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
  uint16_t token_;
};
