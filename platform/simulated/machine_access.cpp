// Machine access of the host build: every operation goes to the simulated PC.
#include "frame/capture.h"
#include "frame/exit.h"
#include "frame/report.h"
#include "platform/simulated/capture.h"
#include "platform/simulated/cp437.h"
#include "platform/simulated/pc.h"

using sim::current;
using sim::Pc;

uint8_t CaptureStage = kCaptureOff;

uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  if ((static_cast<uint32_t>(segment) << 4) + offset > 0xFFFFF) ++current->readsPastMegabyte;
  if (CaptureStage == kCapturePeeks) CapturePeeked(segment, offset, 1);
  uint8_t value = current->Read8(Pc::Linear(segment, offset));
  current->AfterProgramRead();
  return value;
}

uint16_t PeekWord(uint16_t segment, uint16_t offset) {
  // A word at offset FFFFh takes its high byte from offset 0000h, as on a 386 in real mode.
  return static_cast<uint16_t>(PeekByte(segment, offset) |
                               (PeekByte(segment, static_cast<uint16_t>(offset + 1)) << 8));
}

void PeekBytes(uint16_t segment, uint16_t offset, uint8_t* to, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) to[i] = PeekByte(segment, static_cast<uint16_t>(offset + i));
}

Registers ZeroRegisters() {
  // Field by field: the compiler joins these into a few wide stores, where
  // an aggregate of zeros becomes a byte-wise string store.
  Registers r;
  r.ax = r.bx = r.cx = r.dx = r.bp = r.si = r.di = r.ds = r.es = r.flags = 0;
  return r;
}

void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  current->Write8(Pc::Linear(segment, offset), value);
}

void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  PokeByte(segment, offset, static_cast<uint8_t>(value));
  PokeByte(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

void PokeCells(uint16_t segment, uint16_t offset, const uint8_t* chars, uint8_t count,
               uint8_t attribute) {
  for (unsigned i = 0; i < count; ++i) {
    uint16_t at = static_cast<uint16_t>(offset + 2 * i);
    current->Write8(Pc::Linear(segment, at), chars[i]);
    current->Write8(Pc::Linear(segment, static_cast<uint16_t>(at + 1)), attribute);
  }
}

uint8_t PokeRuns(uint16_t segment, const CellRun* runs, uint8_t count, uint8_t attribute) {
  for (uint8_t i = 0; i < count; ++i) {
    const CellRun& r = runs[i];
    if (r.plain) {
      PokeCells(segment, r.offset, r.chars, r.count, attribute);
      continue;
    }
    for (unsigned k = 0; k < r.count; ++k) {
      if (r.chars[k] < 0x0E) return i;
      uint16_t at = static_cast<uint16_t>(r.offset + 2 * k);
      current->Write8(Pc::Linear(segment, at), r.chars[k]);
      current->Write8(Pc::Linear(segment, static_cast<uint16_t>(at + 1)), attribute);
    }
  }
  return count;
}

uint8_t PokeImages(uint16_t segment, const CellImage* runs, uint8_t count) {
  for (uint8_t i = 0; i < count; ++i) {
    const CellImage& r = runs[i];
    if (*r.length == 0) continue;
    if (r.careful) return i;
    for (unsigned k = 0; k < *r.length; ++k) PokeWord(segment, static_cast<uint16_t>(r.offset + 2 * k), r.cells[k]);
  }
  return count;
}

uint8_t CopyChanged(uint8_t* to, const uint8_t* from, uint8_t n) {
  uint8_t d = 0;
  while (d < n && to[d] == from[d]) ++d;
  for (uint8_t i = d; i < n; ++i) to[i] = from[i];
  return d;
}

uint8_t MakeCells(uint16_t* cells, const uint8_t* chars, uint8_t count, uint8_t attribute) {
  uint8_t low = count;
  for (uint8_t i = 0; i < count; ++i) {
    if (chars[i] < 0x0E && low == count) low = i;
    cells[i] = static_cast<uint16_t>(chars[i] | attribute << 8);
  }
  return low;
}

uint8_t PortIn(uint16_t port) {
  uint8_t v = sim::replayer ? sim::replayer->In(port) : current->In(port);
  if (CaptureStage) CapturePortIn(port, v);
  return v;
}

void PortOut(uint16_t port, uint8_t value) {
  if (CaptureStage) CapturePortOut(port, value);
  if (sim::replayer) return sim::replayer->Out(port, value);
  current->Out(port, value);
}

namespace {

// Every call of the program passes here: to the capture being replayed, or
// to the PC. A call the capture does not hold comes
// back with the carry flag set, as a service that does not exist.
void Call(uint8_t kind, uint8_t number, FarAddress routine, Registers& regs, bool asProgram) {
  Registers in = regs;
  if (sim::replayer) {
    if (!sim::replayer->Call(kind, number, routine, regs, asProgram)) regs.flags |= Registers::kCarryFlag;
  } else {
    if (kind == 0) current->Interrupt(number, regs, asProgram);
    else current->FarCall(routine, regs);
  }
  // As VELKOR.EXE's gate, which the exec of DOS 2 and page P bypass.
  if (CaptureStage && !asProgram) CaptureCall(CallSeen{kind, number, routine, in, regs});
}

}  // namespace

void CallInterrupt(uint8_t number, Registers& regs) { Call(0, number, FarAddress{0, 0}, regs, false); }
void CallAnyInterrupt(uint8_t number, Registers& regs) { Call(0, number, FarAddress{0, 0}, regs, true); }

Registers CallWithAx(uint8_t number, uint16_t ax) {
  Registers r = ZeroRegisters();
  r.ax = ax;
  CallInterrupt(number, r);
  return r;
}
bool CallAnswered(uint8_t number, const Registers& regs) {
  return !sim::replayer || sim::replayer->Holds(number, regs);
}
void CallFar(FarAddress routine, Registers& regs) { Call(1, 0, routine, regs, false); }
FarAddress ScratchArea() { return current->scratch(); }

void PokeBytes(uint32_t to, const uint8_t* from, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i)
    PokeByte(static_cast<uint16_t>(to >> 16), static_cast<uint16_t>(to + i), from[i]);
}

uint16_t SameBytes(uint16_t segment, uint16_t offset, uint16_t count) {
  uint8_t first = current->Read8(Pc::Linear(segment, offset));
  uint16_t n = 0;
  while (n < count && offset + n <= 0xFFFF && current->Read8(Pc::Linear(segment, offset + n)) == first) ++n;
  return n;
}

uint16_t TripleAt(uint16_t segment, uint16_t offset, uint16_t count) {
  for (uint32_t i = 0; i + 2 < count && offset + i + 2 <= 0xFFFF; ++i) {
    uint8_t b = current->Read8(Pc::Linear(segment, static_cast<uint16_t>(offset + i)));
    if (current->Read8(Pc::Linear(segment, static_cast<uint16_t>(offset + i + 1))) == b &&
        current->Read8(Pc::Linear(segment, static_cast<uint16_t>(offset + i + 2))) == b)
      return static_cast<uint16_t>(i);
  }
  return count;
}

// The simulated PC's name, and its description below it.
const Text* MachineLine(uint8_t n) {
  static Text line;
  if (sim::replayer) {
    const sim::Capture& c = sim::replayer->capture();
    if (n > 1) return nullptr;
    line = (n == 0 ? c.machine : c.detail).c_str();
    return &line;
  }
  const sim::Profile& p = current->profile();
  if (n == 0) line = ("Simulierter PC: " + p.name).c_str();
  else if (n == 1) line = sim::Utf8ToCp437(std::string(16, ' ') + p.description).substr(0, 80).c_str();
  else return nullptr;
  return &line;
}

// Only the simulated keyboard's events can come between, and only when a
// test raises them.
uint16_t HoldInterrupts() { return current->HoldHardwareInterrupts(); }
void ReleaseInterrupts(uint16_t token) { current->ReleaseHardwareInterrupts(token); }

namespace {
// The processor as its description says (derive.cpp), or as captured.
const sim::ProcessorProfile& Processor() {
  return sim::replayer ? sim::replayer->capture().processor : current->profile().processor;
}
}  // namespace

uint8_t ProcessorClass() { return Processor().cls; }

CpuidAnswer Cpuid(uint32_t leaf) {
  for (const auto& entry : Processor().cpuid)
    if (entry.first == leaf) return entry.second;
  return CpuidAnswer{0, 0, 0, 0};
}

uint16_t MachineStatusWord() { return Processor().statusWord; }
// Under the EM bit the real FNINIT traps to interrupt 07h, and a dummy
// handler returns onto it for ever: here the run fails instead (207, an
// invalid floating-point operation), which a test sees.
uint8_t CoprocessorTest() {
  if (Processor().statusWord & 0x0004) RunTimeFailure(207, FarAddress{0, 0});
  return Processor().coprocessorTest;
}
uint32_t MeasureClockKhz(uint8_t, bool) { return Processor().clockKhz; }
bool A20LineOn() { return Processor().a20; }
