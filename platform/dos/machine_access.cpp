// Machine access on the real PC. Far memory goes through FS, which belongs
// to these routines alone: the compiled code never uses it, so it is loaded
// here without being saved.
#include "platform/dos/dos.h"
#include "frame/capture.h"
#include "frame/report.h"

// The offset goes in as a 32-bit address with its upper half clear: any
// register will do, so nothing needs saving around the access.
static inline uint32_t Near(uint16_t offset) { return offset; }

// The capture's hooks: VELKOR.EXE has them; the test programs built on
// these routines do not, and never leave the stage off.
uint8_t CaptureStage = kCaptureOff;
void CapturePeeked(uint16_t, uint16_t, uint16_t) __attribute__((weak));
void CaptureCall(const CallSeen&) __attribute__((weak));
void CapturePortIn(uint16_t, uint8_t) __attribute__((weak));
void CapturePortOut(uint16_t, uint8_t) __attribute__((weak));

// What a capture's first pass notes, only then.
static inline void Peeked(uint16_t segment, uint16_t offset, uint16_t count) {
  if (CaptureStage == kCapturePeeks) CapturePeeked(segment, offset, count);
}

uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  Peeked(segment, offset, 1);
  uint8_t v;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(v) : "r"(segment), "r"(Near(offset)) : "memory");
  return v;
}

uint16_t PeekWord(uint16_t segment, uint16_t offset) {
  Peeked(segment, offset, 2);
  uint16_t v;
  // A word at offset FFFFh would cross the segment limit, which faults on a 386.
  if (offset == 0xFFFF)
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:0xFFFF, %b0\n\tmovb %%fs:0, %h0" : "=Q"(v) : "r"(segment) : "memory");
  else
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %0" : "=r"(v) : "r"(segment), "r"(Near(offset)) : "memory");
  return v;
}

void PeekBytes(uint16_t segment, uint16_t offset, uint8_t* to, uint16_t count) {
  Peeked(segment, offset, count);
  while (count > 0) {
    // Up to the segment's end in one string move (double words, then the
    // last bytes); what lies beyond it comes from offset 0000h on.
    uint32_t room = 0x10000u - offset;
    uint16_t n = room < count ? static_cast<uint16_t>(room) : count;
    uint16_t words = static_cast<uint16_t>(n >> 2), bytes = static_cast<uint16_t>(n & 3);
    uint16_t from = offset;
    asm volatile(
        "movw %w3, %%fs\n\t"
        "rep movsl %%fs:(%%si), %%es:(%%di)\n\t"
        "movw %w4, %%cx\n\t"
        "rep movsb %%fs:(%%si), %%es:(%%di)"
        : "+S"(from), "+D"(to), "+c"(words)
        : "r"(segment), "r"(bytes)
        : "memory");
    offset = static_cast<uint16_t>(offset + n);
    count = static_cast<uint16_t>(count - n);
  }
}

void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%1)" : : "r"(segment), "r"(Near(offset)), "q"(value) : "memory");
}

void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  if (offset == 0xFFFF) {
    asm volatile("movw %w0, %%fs\n\tmovb %b1, %%fs:0xFFFF\n\tmovb %h1, %%fs:0" : : "r"(segment), "Q"(value) : "memory");
    return;
  }
  asm volatile("movw %w0, %%fs\n\tmovw %w2, %%fs:(%1)" : : "r"(segment), "r"(Near(offset)), "r"(value) : "memory");
}

// A plain run (PokeRuns does the writing).
void PokeCells(uint16_t segment, uint16_t offset, const uint8_t* chars, uint8_t count,
               uint8_t attribute) {
  CellRun run = {chars, offset, count, 1};
  PokeRuns(segment, &run, 1, attribute);
}

static_assert(offsetof(CellRun, chars) == 0 && offsetof(CellRun, offset) == 4 &&
                  offsetof(CellRun, count) == 6 && offsetof(CellRun, plain) == 7 && sizeof(CellRun) == 8,
              "PokeRuns reads the runs at these offsets");

uint8_t PokeRuns(uint16_t segment, const CellRun* runs, uint8_t count, uint8_t attribute) {
  // LODSB fills AL under the attribute in AH, STOSW stores the cell; in a
  // run that is not plain a CMP and a JB look at each character on the way.
  // Sixteen characters in a row (LODSB STOSW two bytes, with the look six),
  // the first pass entered part way for count mod 16. DX counts the runs
  // still to go; a character below 0Eh leaves it at the run that holds it.
  // ES and BP are ours for the moment.
  uint16_t left = count;
  uint16_t cell = static_cast<uint16_t>(attribute << 8);
  asm volatile(
      "pushw %%es\n\t"
      "movw %%cx, %%es\n\t"
      "pushl %%ebp\n"
      "4:\n\t"
      "testw %%dx, %%dx\n\t"
      "jz 5f\n\t"
      "movw (%%bx), %%si\n\t"
      "movw 4(%%bx), %%di\n\t"
      "movzbw 6(%%bx), %%cx\n\t"
      "testw %%cx, %%cx\n\t"
      "jz 6f\n\t"
      "movw %%cx, %%bp\n\t"
      "negw %%bp\n\t"
      "cmpb $0, 7(%%bx)\n\t"
      "jne 7f\n\t"
      "andw $15, %%bp\n\t"
      "addw $15, %%cx\n\t"
      "shrw $4, %%cx\n\t"
      "imulw $6, %%bp, %%bp\n\t"
      "addw $1f, %%bp\n\t"
      "jmpw *%%bp\n"
      "1:\n\t"
      ".rept 16\n\t"
      "lodsb\n\t"
      "cmpb $0x0E, %%al\n\t"
      "jb 8f\n\t"
      "stosw\n\t"
      ".endr\n\t"
      "loopw 1b\n\t"
      "jmp 6f\n"
      "8:\n\t"
      "jmp 5f\n"  // the JB above stay two bytes
      "7:\n\t"
      "andw $15, %%bp\n\t"
      "addw $15, %%cx\n\t"
      "shrw $4, %%cx\n\t"
      "addw %%bp, %%bp\n\t"
      "addw $2f, %%bp\n\t"
      "jmpw *%%bp\n"
      "2:\n\t"
      ".rept 16\n\t"
      "lodsb\n\t"
      "stosw\n\t"
      ".endr\n\t"
      "loopw 2b\n"
      "6:\n\t"
      "addw $8, %%bx\n\t"
      "decw %%dx\n\t"
      "jmp 4b\n"
      "5:\n\t"
      "popl %%ebp\n\t"
      "popw %%es"
      : "+d"(left), "+b"(runs), "+c"(segment), "+a"(cell)
      :
      : "esi", "edi", "memory", "cc");
  return static_cast<uint8_t>(count - left);
}

static_assert(offsetof(CellImage, cells) == 0 && offsetof(CellImage, length) == 4 &&
                  offsetof(CellImage, offset) == 8 && offsetof(CellImage, careful) == 10 &&
                  sizeof(CellImage) == 12,
              "PokeImages reads the runs at these offsets");

uint8_t PokeImages(uint16_t segment, const CellImage* runs, uint8_t count) {
  // A REP MOVSW a run; DX counts the runs still to go. ES is ours for the
  // moment.
  uint16_t left = count;
  asm volatile(
      "pushw %%es\n\t"
      "movw %%cx, %%es\n\t"
      "testw %%dx, %%dx\n\t"
      "jz 3f\n"
      "1:\n\t"
      "movw 4(%%bx), %%si\n\t"
      "movzbw (%%si), %%cx\n\t"
      "jcxz 2f\n\t"
      "cmpb $0, 10(%%bx)\n\t"
      "jne 3f\n\t"
      "movw (%%bx), %%si\n\t"
      "movw 8(%%bx), %%di\n\t"
      "rep movsw\n"
      "2:\n\t"
      "addw $12, %%bx\n\t"
      "decw %%dx\n\t"
      "jnz 1b\n"
      "3:\n\t"
      "popw %%es"
      : "+d"(left), "+b"(runs), "+c"(segment)
      :
      : "esi", "edi", "memory", "cc");
  return static_cast<uint8_t>(count - left);
}

uint8_t CopyChanged(uint8_t* to, const uint8_t* from, uint8_t n) {
  // REPE CMPSB finds the first difference, REP MOVSB copies from there.
  uint16_t left = n;
  asm volatile(
      "jcxz 1f\n\t"
      "repe cmpsb\n\t"
      "je 1f\n\t"
      "decw %%si\n\t"
      "decw %%di\n\t"
      "incw %%cx\n\t"
      "movw %%cx, %%dx\n\t"
      "rep movsb\n\t"
      "movw %%dx, %%cx\n"
      "1:"
      : "+c"(left), "+S"(from), "+D"(to)
      :
      : "edx", "memory", "cc");
  return static_cast<uint8_t>(n - left);
}

uint8_t MakeCells(uint16_t* cells, const uint8_t* chars, uint8_t count, uint8_t attribute) {
  // LODSB under the attribute in AH, STOSW; the first character below 0Eh
  // is noted (DX holds the count left there) and the rest go without the
  // look.
  uint16_t n = count, at = 0;
  uint16_t cell = static_cast<uint16_t>(attribute << 8);
  asm volatile(
      "jcxz 4f\n"
      "1:\n\t"
      "lodsb\n\t"
      "cmpb $0x0E, %%al\n\t"
      "jb 2f\n\t"
      "stosw\n\t"
      "loopw 1b\n\t"
      "jmp 4f\n"
      "2:\n\t"
      "movw %%cx, %%dx\n"
      "3:\n\t"
      "stosw\n\t"
      "decw %%cx\n\t"
      "jz 4f\n\t"
      "lodsb\n\t"
      "jmp 3b\n"
      "4:"
      : "+c"(n), "+S"(chars), "+D"(cells), "+a"(cell), "+d"(at)
      :
      : "memory", "cc");
  return static_cast<uint8_t>(count - at);
}

uint8_t PortIn(uint16_t port) {
  uint8_t v;
  asm volatile("inb %w1, %0" : "=a"(v) : "Nd"(port));
  if (CaptureStage) CapturePortIn(port, v);
  return v;
}

void PortOut(uint16_t port, uint8_t value) {
  if (CaptureStage) CapturePortOut(port, value);
  asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port));
}

void PokeBytes(uint32_t to, const uint8_t* from, uint16_t count) {
  // REP MOVSB with ES on the target for the moment.
  uint16_t offset = static_cast<uint16_t>(to);
  asm volatile(
      "pushw %%es\n\t"
      "movw %w3, %%es\n\t"
      "rep movsb\n\t"
      "popw %%es"
      : "+S"(from), "+D"(offset), "+c"(count)
      : "r"(static_cast<uint16_t>(to >> 16))
      : "memory");
}

uint16_t SameBytes(uint16_t segment, uint16_t offset, uint16_t count) {
  // REPE SCASD against the first byte four times over, then REPE SCASB
  // from the double word that differs (a REP step costs the same for four
  // bytes as for one). ES on the segment for the moment.
  if (count == 0) return 0;
  uint16_t start = offset;
  asm volatile(
      "pushw %%es\n\t"
      "movw %w2, %%es\n\t"
      "movb %%es:(%%di), %%al\n\t"
      "movb %%al, %%ah\n\t"
      "movw %%ax, %%dx\n\t"
      "shll $16, %%eax\n\t"
      "movw %%dx, %%ax\n\t"
      "movw %%cx, %%dx\n\t"
      "shrw $2, %%cx\n\t"
      "jcxz 1f\n\t"
      "repe scasl\n\t"
      "je 1f\n\t"
      "subw $4, %%di\n"
      "1:\n\t"
      "movw %w3, %%cx\n\t"
      "subw %%di, %%cx\n\t"
      "addw %%dx, %%cx\n\t"
      "jcxz 2f\n\t"
      "repe scasb\n\t"
      "je 2f\n\t"
      "decw %%di\n"
      "2:\n\t"
      "popw %%es"
      : "+D"(offset), "+c"(count)
      : "r"(segment), "r"(start)
      : "eax", "edx", "memory", "cc");
  return static_cast<uint16_t>(offset - start);
}

uint16_t TripleAt(uint16_t segment, uint16_t offset, uint16_t count) {
  // REPNE CMPSB of each byte against the next finds a pair; one more
  // compare tells a third. DS and ES on the segment for the moment.
  if (count < 3) return count;
  uint16_t left = static_cast<uint16_t>(count - 1), at = offset;
  uint16_t next = static_cast<uint16_t>(offset + 1);
  asm volatile(
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "movw %w3, %%ds\n\t"
      "movw %w3, %%es\n"
      "1:\n\t"
      "repne cmpsb\n\t"
      "jne 2f\n\t"
      "jcxz 2f\n\t"
      "movb (%%si), %%al\n\t"
      "cmpb %%al, (%%di)\n\t"
      "jne 1b\n\t"
      "decw %%si\n\t"
      "jmp 3f\n"
      "2:\n\t"
      "movw %w4, %%si\n"
      "3:\n\t"
      "popw %%es\n\t"
      "popw %%ds"
      : "+c"(left), "+S"(at), "+D"(next)
      : "r"(segment), "r"(static_cast<uint16_t>(offset + count))
      : "eax", "memory", "cc");
  return static_cast<uint16_t>(at - offset);
}

Registers ZeroRegisters() {
  // Field by field: the compiler joins these into a few wide stores, where
  // an aggregate of zeros becomes a byte-wise string store.
  Registers r;
  r.ax = r.bx = r.cx = r.dx = r.bp = r.si = r.di = r.ds = r.es = r.flags = 0;
  return r;
}

static uint32_t Target(FarAddress a) { return static_cast<uint32_t>(a.segment) << 16 | a.offset; }

// Straight into the gate, which reads the vector.
__attribute__((naked)) void CallAnyInterrupt(uint8_t, Registers&) { asm volatile("jmp InterruptGate"); }

void CallFar(FarAddress routine, Registers& regs) {
  if (routine.IsNull()) return;
  CallSeen seen = {1, 0, routine, regs, regs};
  InvokeFarCall(Target(routine), &regs);
  if (CaptureStage) {
    seen.out = regs;
    CaptureCall(seen);
  }
}

// CallInterrupt and CallWithAx come here while a capture runs (far_call.S).
extern "C" void RawCallInterrupt(uint8_t number, Registers& regs);

void CaptureInterrupt(uint8_t number, Registers& regs) {
  CallSeen seen = {0, number, {0, 0}, regs, regs};
  RawCallInterrupt(number, regs);
  seen.out = regs;
  CaptureCall(seen);
}

Registers CaptureWithAx(uint8_t number, uint16_t ax) {
  Registers r = ZeroRegisters();
  r.ax = ax;
  CaptureInterrupt(number, r);
  return r;
}

namespace {
uint8_t scratch[kScratchSize + kStagingSize];
}

FarAddress ScratchArea() {
  FarAddress a = {DataSegment(), Offset(scratch)};
  return a;
}

const Text* MachineLine(uint8_t) { return nullptr; }
bool CallAnswered(uint8_t, const Registers&) { return true; }

uint16_t HoldInterrupts() {
  uint16_t flags;
  asm volatile("pushfw\n\tcli\n\tpopw %0" : "=r"(flags) : : "memory");
  return flags;
}

void ReleaseInterrupts(uint16_t token) {
  if (token & 0x0200) asm volatile("sti" : : : "memory");
}

FarAddress ReadVector(uint8_t number) {
  InterruptsHeld held;
  uint16_t at = static_cast<uint16_t>(number * 4u);
  FarAddress a = {PeekWord(0, static_cast<uint16_t>(at + 2)), PeekWord(0, at)};
  return a;
}

void WriteVector(uint8_t number, FarAddress handler) {
  InterruptsHeld held;
  uint16_t at = static_cast<uint16_t>(number * 4u);
  PokeWord(0, at, handler.offset);
  PokeWord(0, static_cast<uint16_t>(at + 2), handler.segment);
}

void DosExit(uint8_t code) {
  for (;;) CallWithAx(0x21, static_cast<uint16_t>(0x4C00 | code));
}
