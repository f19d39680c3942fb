// MACHTEST.EXE: the DOS machine access checked on a real DOS (DOSBox), one
// line per failed check into MACHTEST.TXT, then "DONE <checks>".
#include "platform/dos/dos.h"
#include "tests/dos/key_value_lines.h"

extern "C" {
void TestInterrupt();
void TestFarRoutine();
void TestRetfHandler();
void TestOtherStackHandler();
void TestUntidyRetf();
void TestUntidyIret();
extern uint8_t seen[];  // in the code segment
}

namespace {

const uint8_t kTestVector = 0x60;
uint16_t out = 0;  // handle of MACHTEST.TXT
unsigned checks = 0;

void Write(const char* s) { kv::Write(out, s); }

void Hex(uint16_t v) {
  char t[6] = {' ', 0, 0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) t[1 + i] = "0123456789ABCDEF"[(v >> (12 - 4 * i)) & 15];
  Write(t);
}

void Check(bool ok, const char* what, uint16_t got = 0, uint16_t want = 0) {
  ++checks;
  if (ok) return;
  Write("FAIL ");
  Write(what);
  Hex(got);
  Hex(want);
  Write("\r\n");
}

uint16_t Seen(unsigned word) { return PeekWord(CodeSegment(), static_cast<uint16_t>(Offset(seen) + word * 2)); }

uint16_t Flags() {
  uint16_t f;
  asm volatile("pushfw\n\tpopw %0" : "=r"(f));
  return f;
}

const uint16_t kIf = 0x0200, kCarry = 0x0001, kZero = 0x0040, kSign = 0x0080;
const char* const kNames[] = {"AX", "BX", "CX", "DX", "BP", "SI", "DI", "DS", "ES"};
const uint16_t kAnswers[] = {0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x7777, 0x0040, 0x0050};

Registers Sample() {
  Registers r = {0xA001, 0xA002, 0xA003, 0xA004, 0xA005, 0xA006, 0xA007, 0x1234, 0x5678,
                 static_cast<uint16_t>(kCarry | kZero | kSign)};
  return r;
}

uint16_t Word(const Registers& r, unsigned i) { return (&r.ax)[i]; }

volatile uint16_t canary = 0xC0DE;

// A gate called (0 CallInterrupt, 1 CallAnyInterrupt, 2 CallWithAx) with
// ESP read at once after it, before compiled code addresses the stack
// through it; zeroed again for that code. The upper half it came back with.
uint16_t HighEspAfter(unsigned gate, Registers& r, uint8_t number, uint16_t ax) {
  uint32_t a = gate == 2 ? reinterpret_cast<uintptr_t>(&r) : number;
  uint32_t d = gate == 2 ? number : reinterpret_cast<uintptr_t>(&r);
  uint32_t c = ax;
  if (gate == 0)
    asm volatile("calll _Z13CallInterrupthR9Registers\n\tmovl %%esp, %%ecx\n\tmovzwl %%sp, %%esp"
                 : "+a"(a), "+d"(d), "+c"(c) : : "memory", "cc");
  else if (gate == 1)
    asm volatile("calll _Z16CallAnyInterrupthR9Registers\n\tmovl %%esp, %%ecx\n\tmovzwl %%sp, %%esp"
                 : "+a"(a), "+d"(d), "+c"(c) : : "memory", "cc");
  else
    asm volatile("calll _Z10CallWithAxht\n\tmovl %%esp, %%ecx\n\tmovzwl %%sp, %%esp"
                 : "+a"(a), "+d"(d), "+c"(c) : : "memory", "cc");
  return static_cast<uint16_t>(c >> 16);
}

void Gates() {
  FarAddress old = ReadVector(kTestVector);
  FarAddress ours = {CodeSegment(), Offset(TestInterrupt)};
  WriteVector(kTestVector, ours);

  // Both gates: the probes' and the one for any call.
  void (*const gates[])(uint8_t, Registers&) = {CallInterrupt, CallAnyInterrupt};
  Registers r, in;
  uint16_t ds = 0, es = 0;
  for (void (*gate)(uint8_t, Registers&) : gates) {
    r = Sample();
    in = r;
    gate(kTestVector, r);
    for (unsigned i = 0; i < 9; ++i) Check(Seen(i) == Word(in, i), kNames[i], Seen(i), Word(in, i));
    for (unsigned i = 0; i < 9; ++i) Check(Word(r, i) == kAnswers[i], kNames[i], Word(r, i), kAnswers[i]);
    Check((Seen(9) & 0x08D5) == 0, "status flags not loaded", Seen(9), 0);
    Check((Seen(9) & kIf) != 0, "IF in the pushed flags", Seen(9));
    Check((Seen(10) & kIf) == 0, "IF clear in the handler", Seen(10));
    Check((r.flags & kCarry) && !(r.flags & kZero), "flags back", r.flags);
    Check((Flags() & kIf) != 0, "IF after the call", Flags());
    Check(canary == 0xC0DE, "DS after the call");
    asm volatile("movw %%ds, %0\n\tmovw %%es, %1" : "=r"(ds), "=r"(es));
    Check(ds == DataSegment() && es == DataSegment(), "DS and ES after the call", es, ds);
  }

  // AX alone: every other register goes in zero.
  r = CallWithAx(kTestVector, 0xA001);
  for (unsigned i = 0; i < 9; ++i) Check(Seen(i) == (i == 0 ? 0xA001 : 0), kNames[i], Seen(i), i == 0 ? 0xA001 : 0);
  for (unsigned i = 0; i < 9; ++i) Check(Word(r, i) == kAnswers[i], kNames[i], Word(r, i), kAnswers[i]);
  Check((Seen(9) & 0x08D5) == 0 && (Seen(9) & kIf) != 0 && (Seen(10) & kIf) == 0, "flags of CallWithAx", Seen(9),
        Seen(10));
  Check((r.flags & kCarry) && !(r.flags & kZero), "flags back from CallWithAx", r.flags);
  Check((Flags() & kIf) != 0, "IF after CallWithAx", Flags());
  asm volatile("movw %%ds, %0\n\tmovw %%es, %1" : "=r"(ds), "=r"(es));
  Check(ds == DataSegment() && es == DataSegment(), "DS and ES after CallWithAx", es, ds);

  // Handlers that return with the stack changed: the gate for any call
  // finds its way back.
  void (*const odd[])() = {TestRetfHandler, TestOtherStackHandler};
  for (void (*handler)() : odd) {
    WriteVector(kTestVector, FarAddress{CodeSegment(), Offset(handler)});
    canary = 0xC0DE;
    r = Sample();
    CallAnyInterrupt(kTestVector, r);
    for (unsigned i = 0; i < 9; ++i) Check(Word(r, i) == kAnswers[i], kNames[i], Word(r, i), kAnswers[i]);
    Check((r.flags & kCarry) != 0, "carry back from an odd return", r.flags);
    Check(canary == 0xC0DE, "DS after an odd return");
    asm volatile("movw %%ds, %0\n\tmovw %%es, %1" : "=r"(ds), "=r"(es));
    Check(ds == DataSegment() && es == DataSegment(), "DS and ES after an odd return", es, ds);
    Check((Flags() & kIf) != 0, "IF after an odd return", Flags());
  }

  // Handlers that leave ESP's upper half, DF and IF as no caller may find
  // them: every gate gives back ours (compiled code addresses the stack
  // through ESP, string moves count on DF clear).
  void (*const untidy[])() = {TestUntidyRetf, TestUntidyIret};
  const char* const gateNames[] = {"CallInterrupt", "CallAnyInterrupt", "CallWithAx"};
  for (void (*handler)() : untidy) {
    WriteVector(kTestVector, FarAddress{CodeSegment(), Offset(handler)});
    for (unsigned g = 0; g < 3; ++g) {
      canary = 0xC0DE;
      r = Sample();
      uint16_t high = HighEspAfter(g, r, kTestVector, 0xA001);
      uint16_t flags = Flags();
      Check(high == 0, gateNames[g], high, 0);
      Check((flags & 0x0400) == 0, "DF clear after an untidy handler", flags, g);
      Check((flags & kIf) != 0, "IF after an untidy handler", flags, g);
      for (unsigned i = 0; i < 9; ++i) Check(Word(r, i) == kAnswers[i], kNames[i], Word(r, i), kAnswers[i]);
      Check((r.flags & kCarry) != 0, "carry back from an untidy handler", r.flags, g);
      Check(canary == 0xC0DE, "DS after an untidy handler");
    }
  }

  // An empty vector: nothing happens.
  WriteVector(kTestVector, FarAddress{0, 0});
  for (void (*gate)(uint8_t, Registers&) : gates) {
    r = Sample();
    gate(kTestVector, r);
    for (unsigned i = 0; i < 10; ++i) Check(Word(r, i) == Word(in, i), "empty vector", Word(r, i), Word(in, i));
  }
  r = CallWithAx(kTestVector, 0xA001);
  for (unsigned i = 0; i < 10; ++i) Check(Word(r, i) == (i == 0 ? 0xA001 : 0), "empty vector, AX alone", Word(r, i));
  WriteVector(kTestVector, old);
  Check(ReadVector(kTestVector).segment == old.segment && ReadVector(kTestVector).offset == old.offset,
        "vector restored");

  // A far call: the routine's RETF and its carry come back.
  r = Sample();
  r.flags = 0;
  CallFar(FarAddress{CodeSegment(), Offset(TestFarRoutine)}, r);
  for (unsigned i = 0; i < 9; ++i) Check(Word(r, i) == kAnswers[i], kNames[i], Word(r, i), kAnswers[i]);
  Check((r.flags & kCarry) != 0, "carry from RETF", r.flags);
  for (unsigned i = 0; i < 9; ++i) Check(Seen(i) == Word(in, i), kNames[i], Seen(i), Word(in, i));
}

// PeekBytes across the segment's end, PokeCells and PokeRuns with runs of
// every length up to 40 and a run that a character below 0Eh stops.
void CellRoutines(uint16_t seg) {
  uint8_t b[8];
  PokeWord(seg, 0xFFFE, 0x4433);
  PokeWord(seg, 0x0000, 0x6655);
  PeekBytes(seg, 0xFFFE, b, 5);
  Check(b[0] == 0x33 && b[1] == 0x44 && b[2] == 0x55 && b[3] == 0x66, "PeekBytes wraps", b[2], 0x55);
  static uint8_t text[40];
  for (uint8_t i = 0; i < 40; ++i) text[i] = static_cast<uint8_t>('A' + i);
  for (uint8_t n = 1; n <= 40; ++n) {
    for (uint16_t i = 0; i < 84; i += 2) PokeWord(seg, static_cast<uint16_t>(0x2000 + i), 0);
    PokeCells(seg, 0x2000, text, n, 0x1E);
    bool ok = PeekWord(seg, static_cast<uint16_t>(0x2000 + 2 * n)) == 0;
    for (uint8_t i = 0; i < n; ++i) ok = ok && PeekWord(seg, static_cast<uint16_t>(0x2000 + 2 * i)) == (0x1E00 | text[i]);
    Check(ok, "PokeCells of n cells", n);
    CellRun runs[2] = {{text, 0x3000, n, 0}, {text + 1, 0x3100, 1, 0}};
    for (uint16_t i = 0; i < 84; i += 2) PokeWord(seg, static_cast<uint16_t>(0x3000 + i), 0);
    uint8_t done = PokeRuns(seg, runs, 2, 0x2F);
    ok = done == 2 && PeekWord(seg, static_cast<uint16_t>(0x3000 + 2 * n)) == 0 && PeekWord(seg, 0x3100) == 0x2F42;
    for (uint8_t i = 0; i < n; ++i) ok = ok && PeekWord(seg, static_cast<uint16_t>(0x3000 + 2 * i)) == (0x2F00 | text[i]);
    Check(ok, "PokeRuns of n cells", n, done);
  }
  static const uint8_t stop[] = {'x', 'y', 0x0D, 'z'};
  CellRun runs[4] = {{text, 0x4000, 3, 0}, {text, 0x4100, 0, 0}, {stop, 0x4200, 4, 0}, {text, 0x4300, 2, 0}};
  PokeWord(seg, 0x4204, 0);
  PokeWord(seg, 0x4206, 0);
  PokeWord(seg, 0x4300, 0);
  uint8_t done = PokeRuns(seg, runs, 4, 0x07);
  Check(done == 2, "PokeRuns stops at the run with 0Dh", done, 2);
  Check(PeekWord(seg, 0x4004) == 0x0743 && PeekWord(seg, 0x4204) == 0 && PeekWord(seg, 0x4206) == 0 &&
            PeekWord(seg, 0x4300) == 0,
        "PokeRuns writes nothing from 0Dh on", PeekWord(seg, 0x4204));
  // A plain run is written whole, 0Dh included, and the runs after it too.
  runs[2].plain = 1;
  done = PokeRuns(seg, runs, 4, 0x07);
  Check(done == 4, "PokeRuns goes through a plain run", done, 4);
  Check(PeekWord(seg, 0x4204) == 0x070D && PeekWord(seg, 0x4206) == 0x077A && PeekWord(seg, 0x4300) == 0x0741,
        "PokeRuns writes a plain run whole", PeekWord(seg, 0x4204), PeekWord(seg, 0x4206));
  Check((Flags() & 0x0400) == 0, "direction flag clear after the cell routines", Flags());
}

void FarMemory() {
  Registers r = ZeroRegisters();
  r.ax = 0x4800;
  r.bx = 0x1000;  // 64 KB: offsets 0 and FFFFh both ours
  CallInterrupt(0x21, r);
  Check(!r.Carry(), "64 KB from DOS", r.ax);
  if (r.Carry()) return;
  uint16_t seg = r.ax;
  PokeByte(seg, 0x0000, 0x11);
  PokeByte(seg, 0xFFFF, 0x22);
  Check(PeekWord(seg, 0xFFFF) == 0x1122, "PeekWord at FFFFh wraps", PeekWord(seg, 0xFFFF), 0x1122);
  PokeWord(seg, 0xFFFF, 0xBBAA);
  Check(PeekByte(seg, 0xFFFF) == 0xAA && PeekByte(seg, 0) == 0xBB, "PokeWord at FFFFh wraps",
        PeekWord(seg, 0xFFFF), 0xBBAA);
  PokeWord(seg, 0x1234, 0xBEEF);
  Check(PeekWord(seg, 0x1234) == 0xBEEF && PeekByte(seg, 0x1235) == 0xBE, "word order", PeekWord(seg, 0x1234));
  // The same memory through another segment:offset pair.
  Check(PeekWord(static_cast<uint16_t>(seg + 0x123), 0x0004) == 0xBEEF, "segment arithmetic");
  CellRoutines(seg);
  r = ZeroRegisters();
  r.ax = 0x4900;
  r.es = seg;
  CallInterrupt(0x21, r);

  FarAddress s = ScratchArea();
  Check(s.segment == DataSegment(), "scratch area in DS", s.segment, DataSegment());
  PokeByte(s.segment, s.offset, 0x5A);
  Check(*reinterpret_cast<volatile uint8_t*>(static_cast<uintptr_t>(s.offset)) == 0x5A, "scratch area readable");
}

void Interrupts() {
  uint16_t outer = HoldInterrupts();
  Check((outer & kIf) != 0 && (Flags() & kIf) == 0, "hold", Flags());
  uint16_t inner = HoldInterrupts();
  ReleaseInterrupts(inner);
  Check((Flags() & kIf) == 0, "inner release keeps them held", Flags());
  ReleaseInterrupts(outer);
  Check((Flags() & kIf) != 0, "outer release", Flags());

  // The PIC's mask register reads back what was written.
  uint8_t mask = PortIn(0x21);
  PortOut(0x21, static_cast<uint8_t>(mask ^ 0x80));
  Check(PortIn(0x21) == (mask ^ 0x80), "port out and in", PortIn(0x21), mask ^ 0x80);
  PortOut(0x21, mask);
}

void MemoryRoutines() {
  uint8_t b[16];
  volatile size_t n = 16;
  for (int i = 0; i < 16; ++i) b[i] = static_cast<uint8_t>(i);
  memmove(b + 2, b, n - 2);
  Check(b[2] == 0 && b[15] == 13, "memmove up", b[15], 13);
  memmove(b, b + 2, n - 2);
  Check(b[0] == 0 && b[13] == 13 && b[14] == 12, "memmove down", b[13], 13);
  memset(b, 0x7E, n);
  Check(b[0] == 0x7E && b[15] == 0x7E, "memset");
  uint8_t c[16];
  memcpy(c, b, n);
  Check(c[15] == 0x7E, "memcpy");
  Check((Flags() & 0x0400) == 0, "direction flag clear", Flags());
}

}  // namespace

extern "C" void ProgramMain(const uint8_t*, uint8_t) {
  Registers r = ZeroRegisters();
  r.ax = 0x3C00;
  r.ds = DataSegment();
  r.dx = Offset("MACHTEST.TXT");
  CallInterrupt(0x21, r);
  if (r.Carry()) DosExit(1);
  out = r.ax;
  Gates();
  FarMemory();
  Interrupts();
  MemoryRoutines();
  Write("DONE");
  Hex(static_cast<uint16_t>(checks));
  Write("\r\n");
  r = ZeroRegisters();
  r.ax = 0x3E00;
  r.bx = out;
  CallInterrupt(0x21, r);
  DosExit(0);
}
