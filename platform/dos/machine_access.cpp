// Machine access on the real PC. Far memory goes through FS, which belongs
// to these routines alone: the compiled code never uses it, so it is loaded
// here without being saved.
#include "platform/dos/dos.h"

// The offset goes in as a 32-bit address with its upper half clear: any
// register will do, so nothing needs saving around the access.
static inline uint32_t Near(uint16_t offset) { return offset; }

uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  uint8_t v;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(v) : "r"(segment), "r"(Near(offset)) : "memory");
  return v;
}

uint16_t PeekWord(uint16_t segment, uint16_t offset) {
  uint16_t v;
  // A word at offset FFFFh would cross the segment limit, which faults on a 386.
  if (offset == 0xFFFF)
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:0xFFFF, %b0\n\tmovb %%fs:0, %h0" : "=Q"(v) : "r"(segment) : "memory");
  else
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %0" : "=r"(v) : "r"(segment), "r"(Near(offset)) : "memory");
  return v;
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

void PokeCells(uint16_t segment, uint16_t offset, const uint8_t* chars, uint8_t count,
               uint8_t attribute) {
  if (count == 0) return;
  // LODSB fills AL under the attribute in AH, STOSW stores the cell: sixteen
  // such pairs (two bytes each) in a row, the first pass entered part way
  // for count mod 16. ES is ours for the moment and put back.
  uint16_t passes = static_cast<uint16_t>((count + 15u) >> 4);
  uint16_t skip = static_cast<uint16_t>(((16u - (count & 15u)) & 15u) * 2u);
  uint16_t seg = segment;
  asm volatile(
      "pushw %%es\n\t"
      "movw %%bx, %%es\n\t"
      "movw $1f, %%bx\n\t"
      "addw %%dx, %%bx\n\t"
      "jmpw *%%bx\n"
      "1:\n\t"
      ".rept 16\n\t"
      "lodsb\n\t"
      "stosw\n\t"
      ".endr\n\t"
      "decw %%cx\n\t"
      "jnz 1b\n\t"
      "popw %%es"
      : "+S"(chars), "+D"(offset), "+c"(passes), "+b"(seg), "+d"(skip)
      : "a"(static_cast<uint16_t>(attribute << 8))
      : "memory", "cc");
}

uint8_t PokeRuns(uint16_t segment, const CellRun* runs, uint8_t count, uint8_t attribute) {
  for (uint8_t i = 0; i < count; ++i) {
    const CellRun& r = runs[i];
    if (r.count == 0) continue;
    // As PokeCells, with a look at each character on the way: LODSB, CMP,
    // JB, STOSW, six bytes a character, sixteen in a row. CX is left non-zero
    // when a character below 0Eh stopped the run.
    uint16_t passes = static_cast<uint16_t>((r.count + 15u) >> 4);
    uint16_t skip = static_cast<uint16_t>(((16u - (r.count & 15u)) & 15u) * 6u);
    uint16_t seg = segment;
    const uint8_t* chars = r.chars;
    uint16_t offset = r.offset;
    asm volatile(
        "pushw %%es\n\t"
        "movw %%bx, %%es\n\t"
        "movw $1f, %%bx\n\t"
        "addw %%dx, %%bx\n\t"
        "jmpw *%%bx\n"
        "1:\n\t"
        ".rept 16\n\t"
        "lodsb\n\t"
        "cmpb $0x0E, %%al\n\t"
        "jb 2f\n\t"
        "stosw\n\t"
        ".endr\n\t"
        "decw %%cx\n\t"
        "jnz 1b\n"
        "2:\n\t"
        "popw %%es"
        : "+S"(chars), "+D"(offset), "+c"(passes), "+b"(seg), "+d"(skip)
        : "a"(static_cast<uint16_t>(attribute << 8))
        : "memory", "cc");
    if (passes != 0) return i;
  }
  return count;
}

uint8_t PortIn(uint16_t port) {
  uint8_t v;
  asm volatile("inb %w1, %0" : "=a"(v) : "Nd"(port));
  return v;
}

void PortOut(uint16_t port, uint8_t value) { asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port)); }

static uint32_t Target(FarAddress a) { return static_cast<uint32_t>(a.segment) << 16 | a.offset; }

void CallInterrupt(uint8_t number, Registers& regs) {
  // One 32-bit read takes the vector whole (offset low, segment high, as the
  // gate wants it), so no interrupt can change it between its halves.
  uint32_t vector;
  asm volatile("movw %w1, %%fs\n\tmovl %%fs:(%2), %0"
               : "=r"(vector)
               : "r"(0), "r"(static_cast<uint32_t>(number) * 4u)
               : "memory");
  // An empty vector would send the CPU into the vector table itself: the
  // call does nothing instead, as on the simulated PC.
  if (vector == 0) return;
  InvokeInterrupt(vector, &regs);
}

void CallFar(FarAddress routine, Registers& regs) {
  if (routine.IsNull()) return;
  InvokeFarCall(Target(routine), &regs);
}

namespace {
uint8_t scratch[kScratchSize];
}

FarAddress ScratchArea() {
  FarAddress a = {DataSegment(), Offset(scratch)};
  return a;
}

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
  for (;;) {
    Registers r = ZeroRegisters();
    r.ax = static_cast<uint16_t>(0x4C00 | code);
    CallInterrupt(0x21, r);
  }
}
