// VTRUN.EXE, the DOS side of the DOSBox tests: runs VELKOR.EXE as its child
// and plays a script at the child's keyboard polls (its interrupt 16h hook
// calls OnIdlePoll), then writes what it saw into RESULT.BIN. A script of
// several runs starts the child once per run, in the same DOS.
#include "platform/dos/dos.h"
#include "platform/dos/layout.h"
#include "tests/dos/protocol.h"

using namespace vtdos;

extern "C" {
void Int16Hook();
void Int21Hook();
void OnIdlePoll();
alignas(4) uint8_t idle_stack[2048];
}

namespace {

const uint16_t kBios = 0x0040;

struct __attribute__((packed)) ScriptFile {
  ScriptHeader h;
  Step steps[kMaxSteps];
} file;
const ScriptHeader& script = file.h;
const Step* const steps = file.steps;
ResultHeader result;
// The snapshots live outside the data segment, one per run of paragraphs.
const uint16_t kSnapParas = (sizeof(Screen) + 15) / 16;
uint16_t snapSegment = 0;
Screen current;
uint16_t childData = 0;  // the child's SS, seen at its first poll

unsigned next = 0;
unsigned runEnd = 0;  // this run's steps end here
unsigned loopStart = 0;
uint16_t loopLeft = 0;  // passes still to go, 0 outside a loop
uint32_t idlePolls = 0;
uint16_t idleLeft = 0;
bool waiting = false;
uint16_t waitStart = 0, waitTicks = 0;
uint16_t videoRegs[4];  // AX, BX, CX, DX of the next video call

Registers Dos(uint16_t ax) {
  Registers r = ZeroRegisters();
  r.ax = ax;
  r.ds = r.es = DataSegment();
  return r;
}

// Exec under DOS 2 comes back with a stack of its own.
void Call(Registers& r) { CallAnyInterrupt(0x21, r); }

uint16_t Answer(uint8_t number, uint16_t ax, uint16_t bx, bool bl) {
  Registers r = ZeroRegisters();
  r.ax = ax;
  r.bx = bx;
  FarAddress v = ReadVector(number);
  if (v.segment == 0 && v.offset == 0) return 0xFFFF;
  CallInterrupt(number, r);
  if (number == 0x67) return r.AH() != 0 ? 0xFFFF : r.bx;
  if (r.Carry()) return 0xFFFF;
  return bl ? r.BL() & 0x20 : r.ax;
}

void ReadDosState(DosState& d) {
  d.emsFreePages = Answer(0x67, 0x4200, 0, false);
  d.emsHandles = Answer(0x67, 0x4B00, 0, false);
  d.strategy = Answer(0x21, 0x5800, 0, false);
  d.umbLink = Answer(0x21, 0x5802, 0, false);
  if (d.umbLink != 0xFFFF) d.umbLink &= 0xFF;
  d.pointing = Answer(0x15, 0xC206, 0, true);
}

void CaptureScreen(Screen& s) {
  ReadDosState(s.dos);
  s.mode = PeekByte(kBios, 0x49);
  s.segment = s.mode == 7 ? 0xB000 : 0xB800;
  s.columns = static_cast<uint8_t>(PeekWord(kBios, 0x4A));
  s.rows = static_cast<uint8_t>(PeekByte(kBios, 0x84) + 1);
  s.page = PeekByte(kBios, 0x62);
  s.pageStart = PeekWord(kBios, 0x4E);
  s.characterHeight = PeekByte(kBios, 0x85);
  s.modeControl = PeekByte(kBios, 0x65);
  // The page the user sees, with its cursor.
  for (uint16_t i = 0; i < sizeof s.cells; i += 2) {
    uint16_t cell = PeekWord(s.segment, static_cast<uint16_t>(s.pageStart + i));
    s.cells[i] = static_cast<uint8_t>(cell);
    s.cells[i + 1] = static_cast<uint8_t>(cell >> 8);
  }
  s.belowAttribute = 0;
  if (s.rows > 25 && s.columns == 80) {
    s.belowAttribute = PeekByte(s.segment, static_cast<uint16_t>(s.pageStart + sizeof s.cells + 1));
    for (uint16_t i = sizeof s.cells; i < s.rows * 160u; i += 2)
      if (PeekByte(s.segment, static_cast<uint16_t>(s.pageStart + i + 1)) != s.belowAttribute) s.belowAttribute = 0xFF;
  }
  for (uint8_t i = 0; i < 3; ++i) s.videoFlags[i] = PeekByte(kBios, static_cast<uint8_t>(0x87 + i));
  // Only a VGA can read its palette back.
  Registers v = ZeroRegisters();
  v.ax = 0x1A00;
  CallInterrupt(0x10, v);
  bool vga = v.AL() == 0x1A && (v.BL() == 7 || v.BL() == 8);
  v = ZeroRegisters();
  v.ax = 0x1009;
  v.es = DataSegment();
  v.dx = Offset(s.palette);
  if (vga) CallInterrupt(0x10, v);
  v = ZeroRegisters();
  v.ax = 0x1015;
  v.bx = 7;
  if (vga) CallInterrupt(0x10, v);
  s.dac7[0] = v.DH();
  s.dac7[1] = v.CH();
  s.dac7[2] = v.CL();
  if (vga) {
    PortOut(0x3C4, 1);
    s.clocking = PortIn(0x3C5);
    PortOut(0x3C4, 3);
    s.characterMaps = PortIn(0x3C5);
  }
  uint8_t cursor = static_cast<uint8_t>(0x50 + 2 * (s.page & 7));
  s.cursorColumn = PeekByte(kBios, cursor);
  s.cursorRow = PeekByte(kBios, static_cast<uint8_t>(cursor + 1));
  s.cursorEnd = PeekByte(kBios, 0x60);
  s.cursorStart = PeekByte(kBios, 0x61);
  Registers r = Dos(0x2C00);
  Call(r);
  s.hour = r.CH();
  s.minute = r.CL();
  s.second = r.DH();
  s.hundredths = r.DL();
  s.polls = idlePolls;
}

uint16_t Ticks() { return PeekWord(kBios, 0x6C); }

// DOS's memory chain from the word before its list of lists, block after
// block to the 'Z' (then the upper chain DOS 5 names at 66h, where it lies
// above), and its device chain from NUL at 22h.
void WalkChains() {
  Registers r = Dos(0x5200);
  Call(r);
  uint16_t lists = r.es, at = r.bx;
  uint16_t segment = PeekWord(lists, static_cast<uint16_t>(at - 2));
  uint16_t upper = PeekWord(lists, static_cast<uint16_t>(at + 0x66));
  result.blocks = 0;
  while (result.blocks < kMaxBlocks) {
    ChainBlock& b = result.block[result.blocks++];
    b.segment = segment;
    b.signature = PeekByte(segment, 0);
    b.owner = PeekWord(segment, 1);
    b.size = PeekWord(segment, 3);
    uint32_t after = static_cast<uint32_t>(segment) + b.size + 1;
    if (b.signature == 'Z' && upper != 0xFFFF && upper > segment) {
      segment = upper;
      upper = 0xFFFF;
    } else if (b.signature != 'M' || after > 0xFFFF) {
      break;
    } else {
      segment = static_cast<uint16_t>(after);
    }
  }
  uint16_t dseg = lists, doff = static_cast<uint16_t>(at + 0x22);
  result.devices = 0;
  while (result.devices < kMaxDevices) {
    ChainDevice& d = result.device[result.devices++];
    d.segment = dseg;
    d.offset = doff;
    d.attribute = PeekWord(dseg, static_cast<uint16_t>(doff + 4));
    for (uint8_t i = 0; i < 8; ++i) d.name[i] = PeekByte(dseg, static_cast<uint16_t>(doff + 10 + i));
    uint16_t nextOffset = PeekWord(dseg, doff);
    dseg = PeekWord(dseg, static_cast<uint16_t>(doff + 2));
    doff = nextOffset;
    if (doff == 0xFFFF) break;
  }
}

uint32_t LongTicks() {
  InterruptsHeld held;
  return static_cast<uint32_t>(PeekWord(kBios, 0x6E)) << 16 | PeekWord(kBios, 0x6C);
}

bool KeyBufferEmpty() { return PeekWord(kBios, 0x1A) == PeekWord(kBios, 0x1C); }

void PushKey(uint16_t key) {
  InterruptsHeld held;
  uint16_t start = PeekWord(kBios, 0x80), end = PeekWord(kBios, 0x82);
  if (start == 0 || end <= start) {
    start = 0x1E;
    end = 0x3E;
  }
  uint16_t tail = PeekWord(kBios, 0x1C);
  uint16_t after = static_cast<uint16_t>(tail + 2 >= end ? start : tail + 2);
  if (after == PeekWord(kBios, 0x1A)) return;  // full, as the BIOS drops it
  PokeWord(kBios, tail, key);
  PokeWord(kBios, 0x1C, after);
}

// As the keyboard BIOS on Ctrl-Break: empty buffer, interrupt 1Bh, 0000h.
void CtrlBreak() {
  {
    InterruptsHeld held;
    PokeWord(kBios, 0x1C, PeekWord(kBios, 0x1A));
  }
  asm volatile("int $0x1B" : : : "memory");
  PushKey(0x0000);
}

// Never returns: the child's division handler ends the child.
[[noreturn]] __attribute__((noinline)) void Divide() {
  Registers r = Dos(0x6200);
  Call(r);
  result.childPsp = r.bx;
  result.divideSegment = CodeSegment();
  uint16_t site;
  asm volatile("movw $divide_site, %0" : "=r"(site));
  result.divideOffset = site;
  asm volatile(
      "xorw %%cx, %%cx\n\t"
      "movw $1, %%ax\n\t"
      "xorw %%dx, %%dx\n"
      "divide_site:\n\t"
      "divw %%cx"
      :
      :
      : "ax", "cx", "dx", "memory");
  for (;;) {
  }
}

void VideoCall() {
  Registers r = ZeroRegisters();
  r.ax = videoRegs[0];
  r.bx = videoRegs[1];
  r.cx = videoRegs[2];
  r.dx = videoRegs[3];
  r.es = DataSegment();
  CallInterrupt(0x10, r);
  for (uint16_t& v : videoRegs) v = 0;
}

bool IsVideoStep(uint8_t kind) { return kind == kStepRegister || kind == kStepVideo || kind == kStepPaint; }

void Paint(uint8_t attribute);

void RunSteps() {
  while (next < runEnd) {
    const Step& s = steps[next++];
    switch (s.kind) {
      case kStepKey:
        PushKey(s.arg);
        break;
      case kStepIdle:
        idleLeft = s.arg;
        if (idleLeft > 0) return;
        break;
      case kStepWait:
        waiting = true;
        waitStart = Ticks();
        waitTicks = static_cast<uint16_t>((s.arg * 10u + 549u) / 550u);
        return;
      case kStepSnap:
        if (snapSegment && result.snaps < kMaxSnaps) {
          CaptureScreen(current);
          uint16_t to = static_cast<uint16_t>(snapSegment + result.snaps++ * kSnapParas);
          const uint8_t* from = reinterpret_cast<const uint8_t*>(&current);
          for (uint16_t i = 0; i < sizeof current; ++i) PokeByte(to, i, from[i]);
        }
        break;
      case kStepCtrlBreak:
        CtrlBreak();
        break;
      case kStepDosBreak:
        asm volatile("int $0x23" : : : "memory");
        break;
      case kStepSetByte: {
        // The keyboard interrupt also writes the flag bytes.
        InterruptsHeld held;
        PokeByte(0, s.arg, s.value);
        break;
      }
      case kStepPortOut: {
        uint16_t port = s.arg;
        uint8_t value = s.value;
        asm volatile("outb %0, %1" : : "a"(value), "Nd"(port));
        break;
      }
      case kStepMark:
        if (result.marks < kMaxMarks) {
          Mark& m = result.mark[result.marks++];
          m.polls = idlePolls;
          m.ticks = LongTicks();
        }
        break;
      case kStepChains:
        WalkChains();
        break;
      case kStepLoopStart:
        loopStart = next;
        loopLeft = 0;
        break;
      case kStepLoopEnd:
        if (loopLeft == 0) loopLeft = s.arg;
        if (loopLeft > 1) {
          --loopLeft;
          next = loopStart;
        } else {
          loopLeft = 0;
        }
        break;
      case kStepRegister:
        videoRegs[s.value & 3] = s.arg;
        break;
      case kStepVideo:
        VideoCall();
        break;
      case kStepPaint:
        Paint(s.value);
        break;
      case kStepDivide:
        Divide();
      default:
        break;
    }
  }
}

bool ReadFile(const char* name, void* to, uint16_t size) {
  Registers r = Dos(0x3D00);
  r.dx = Offset(name);
  Call(r);
  if (r.Carry()) return false;
  uint16_t handle = r.ax;
  r = Dos(0x3F00);
  r.bx = handle;
  r.cx = size;
  r.dx = Offset(static_cast<uint8_t*>(to));
  Call(r);
  bool ok = !r.Carry();
  r = Dos(0x3E00);
  r.bx = handle;
  Call(r);
  return ok;
}

void WriteResult(uint16_t handle) {
  Registers r = Dos(0x4000);
  r.bx = handle;
  r.cx = sizeof result;
  r.dx = Offset(reinterpret_cast<const uint8_t*>(&result));
  Call(r);
  for (uint16_t i = 0; i < result.snaps; ++i) {
    r = Dos(0x4000);
    r.bx = handle;
    r.cx = sizeof(Screen);
    r.ds = static_cast<uint16_t>(snapSegment + i * kSnapParas);
    r.dx = 0;
    Call(r);
  }
}

void SetClock() {
  Registers r = Dos(0x2B00);
  r.cx = script.year;
  r.dx = static_cast<uint16_t>(script.month << 8 | script.day);
  Call(r);
  InterruptsHeld held;
  PokeWord(kBios, 0x6C, static_cast<uint16_t>(script.ticks));
  PokeWord(kBios, 0x6E, static_cast<uint16_t>(script.ticks >> 16));
  PokeByte(kBios, 0x70, 0);
}

// The cells of the page the user sees, in the screen's own geometry.
void Paint(uint8_t attribute) {
  uint16_t segment = PeekByte(kBios, 0x49) == 7 ? 0xB000 : 0xB800;
  uint16_t start = PeekWord(kBios, 0x4E);
  uint16_t cells = static_cast<uint16_t>(PeekWord(kBios, 0x4A) * (PeekByte(kBios, 0x84) + 1u));
  if (cells < 80 * 25 || cells > 132 * 60) cells = 80 * 25;
  for (uint16_t i = 0; i < cells; ++i) PokeByte(segment, static_cast<uint16_t>(start + 2 * i + 1), attribute);
}

uint16_t ivt[512];

void SaveVectors() {
  InterruptsHeld held;
  for (uint16_t i = 0; i < 512; ++i) ivt[i] = PeekWord(0, static_cast<uint16_t>(i * 2));
}

void CompareVectors() {
  InterruptsHeld held;
  for (uint16_t v = 0; v < 256; ++v) {
    if (v == 0x22) continue;  // DOS sets it to the return address of each EXEC
    if (PeekWord(0, static_cast<uint16_t>(v * 4)) != ivt[v * 2] ||
        PeekWord(0, static_cast<uint16_t>(v * 4 + 2)) != ivt[v * 2 + 1])
      result.changedVectors[v / 8] = static_cast<uint8_t>(result.changedVectors[v / 8] | 1 << (v % 8));
  }
}

// The child's memory is free now but still holds what it left: the stack's
// pattern shows how deep it went.
void MeasureStack() {
  if (!childData || script.stackTop <= script.stackBottom) return;
  uint16_t at = script.stackBottom;
  while (at < script.stackTop && PeekByte(childData, at) == STACK_PATTERN) ++at;
  result.stackUsed = static_cast<uint16_t>(script.stackTop - at);
}

struct __attribute__((packed)) ExecBlock {
  uint16_t environment;
  uint16_t tailOffset, tailSegment;
  uint16_t fcb1Offset, fcb1Segment, fcb2Offset, fcb2Segment;
};

uint8_t childTail[128];

uint16_t RunChild(const uint8_t* tail, uint8_t length) {
  childTail[0] = length;
  for (uint8_t i = 0; i < length; ++i) childTail[1 + i] = tail[i];
  childTail[1 + length] = 0x0D;
  ExecBlock block = {0, Offset(childTail), DataSegment(), 0x5C, PspSegment(), 0x6C, PspSegment()};
  Registers r = Dos(0x4B00);
  r.dx = Offset("VELKOR.EXE");
  r.bx = Offset(&block);
  Call(r);
  return r.Carry() ? r.ax : 0;
}

// One run of the child with the steps from `first` up to the run's end.
void RunOnce(unsigned first, const uint8_t* tail, uint8_t length) {
  result = ResultHeader();
  result.magic[0] = 'V';
  result.magic[1] = 'T';
  result.magic[2] = 'R';
  result.magic[3] = '1';
  next = first;
  for (runEnd = first; runEnd < script.steps && steps[runEnd].kind != kStepEndRun; ++runEnd) {
  }
  loopLeft = 0;
  idlePolls = 0;
  idleLeft = 0;
  waiting = false;
  childData = 0;
  {
    // A break leaves its 0000h behind; each run starts with an empty buffer.
    InterruptsHeld held;
    PokeWord(kBios, 0x1C, PeekWord(kBios, 0x1A));
  }
  for (unsigned i = 0; i < 4; ++i) videoRegs[i] = 0;
  // The screen as the user left it: the run's leading video calls, then the paint.
  if (script.paint) Paint(script.paint);
  while (next < runEnd && IsVideoStep(steps[next].kind)) {
    const Step& s = steps[next++];
    if (s.kind == kStepRegister) videoRegs[s.value & 3] = s.arg;
    else if (s.kind == kStepPaint) Paint(s.value);
    else VideoCall();
  }
  CaptureScreen(result.start);
  FarAddress ours = {CodeSegment(), Offset(Int16Hook)};
  SaveVectors();
  FarAddress previous = ReadVector(0x16);
  uint32_t chain = static_cast<uint32_t>(previous.segment) << 16 | previous.offset;
  asm volatile("movl %0, %%cs:old_int16" : : "r"(chain) : "memory");
  WriteVector(0x16, ours);
  FarAddress dos = ReadVector(0x21);
  if (script.notReadyDrive) {
    uint32_t to = static_cast<uint32_t>(dos.segment) << 16 | dos.offset;
    uint8_t letter = static_cast<uint8_t>(script.notReadyDrive & 0xDF);
    asm volatile("movl %0, %%cs:old_int21\n\tmovb %1, %%cs:not_ready_drive" : : "r"(to), "q"(letter) : "memory");
    WriteVector(0x21, FarAddress{CodeSegment(), Offset(Int21Hook)});
  }
  if (script.alignStart) {
    uint16_t t = Ticks();
    while (Ticks() == t) {
    }
  }
  result.childStart = LongTicks();
  result.execError = RunChild(tail, length);
  result.childEnd = LongTicks();
  if (script.notReadyDrive) WriteVector(0x21, dos);
  WriteVector(0x16, previous);
  CompareVectors();
  MeasureStack();
  Registers r = Dos(0x4D00);
  Call(r);
  result.exitCode = r.AL();
  result.exitType = r.AH();
  CaptureScreen(result.final);
}

}  // namespace

extern "C" void OnIdlePoll() {
  ++idlePolls;
  if (!childData) asm volatile("movw %%cs:saved_ss, %0" : "=r"(childData));
  if (waiting) {
    if (static_cast<uint16_t>(Ticks() - waitStart) < waitTicks) return;
    waiting = false;
  } else if (idleLeft > 0 && --idleLeft > 0) {
    return;
  }
  // Used up at an earlier poll, and the program still runs: end it cleanly.
  if (next == runEnd && KeyBufferEmpty()) {
    if (!result.scriptRanOut) CtrlBreak();
    result.scriptRanOut = 1;
    return;
  }
  RunSteps();
}

extern "C" void ProgramMain(const uint8_t* tail, uint8_t length) {
  if (!ReadFile("SCRIPT.BIN", &file, sizeof file) || script.steps > kMaxSteps) DosExit(1);
  if (script.setClock) SetClock();
  if (script.breakOn) {
    Registers b = Dos(0x3301);
    b.dx = 1;
    Call(b);
  }
  Registers m = Dos(0x4800);
  m.bx = kMaxSnaps * kSnapParas;
  Call(m);
  if (!m.Carry()) snapSegment = m.ax;
  Registers r = Dos(0x3C00);
  r.dx = Offset("RESULT.BIN");
  Call(r);
  if (r.Carry()) DosExit(1);
  uint16_t handle = r.ax;
  unsigned first = 0;
  do {
    RunOnce(first, tail, length);
    WriteResult(handle);
    first = runEnd + 1;
  } while (first < script.steps && result.execError == 0);
  r = Dos(0x3E00);
  r.bx = handle;
  Call(r);
  DosExit(0);
}
