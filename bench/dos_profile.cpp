// DOSPROF.EXE: where a page cycle of VELKOR's core spends its instructions.
// It starts the core as VELKOR.EXE does, opens the page named on its
// command line, and single-steps CYCLES of its cycles with the trap flag:
// the trap handler counts each instruction of our code segment by its
// address (2-byte buckets). The gates clear the flag for BIOS and DOS code,
// so only our own instructions are counted (a REP string instruction counts
// once). The counts go to PROF.BIN; bench/dos_profile.py reads them with
// the link map.
#include "frame/menu.h"
#include "frame/page_table.h"
#include "frame/program.h"
#include "frame/state.h"
#include "pages/status_panels.h"
#include "platform/dos/dos.h"
#include "screen/page_frame.h"
#include "screen/screen.h"
#include "screen/text_basics.h"
#include "tools/memory_dump.h"

extern "C" {
void TrapHandler();
extern uint16_t trap_segment;  // in the code segment
void TraceOn();
void TraceOff();
}

namespace {
const unsigned kCycles = 20;

uint16_t CallAx(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, uint16_t ds) {
  Registers r = ZeroRegisters();
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  r.ds = ds;
  CallDos(r);
  return r.Carry() ? 0xFFFF : r.ax;
}
}  // namespace

extern "C" void ProgramMain(const uint8_t* tail, uint8_t length) {
  uint8_t key = 'A';
  for (uint8_t i = 0; i < length; ++i)
    if (tail[i] > ' ') key = UpcaseChar(tail[i]);
  // 64 KB for the counts, cleared.
  uint16_t seg = CallAx(0x4800, 0x1000, 0, 0, 0);
  if (seg == 0xFFFF) DosExit(1);
  for (uint32_t i = 0; i < 0x10000; i += 2) PokeWord(seg, static_cast<uint16_t>(i), 0);
  asm volatile("movw %0, %%cs:trap_segment" : : "r"(seg) : "memory");
  FarAddress handler = {CodeSegment(), Offset(TrapHandler)};
  FarAddress old = ReadVector(1);
  WriteVector(1, handler);

  InitScreen();
  InitUpcase();
  InitState();
  InitBitLabels();
  ExtendedMode = true;  // pages R and V can be profiled too
  DrawTitleBar();
  SetWindow(1, 4, 80, 25);
  HideCursor();
  ClearWindow();
  PCode = key;
  if (key == 'J') {
    // The dump viewer's pass, without its address line and keys.
    for (unsigned c = 0; c < kCycles; ++c) {
      TraceOn();
      ReadDumpPage();
      DrawDump();
      KeyWaiting();
      TraceOff();
    }
  } else {
  const PageEntry* page = FindPage(key);
  if (!page || page->IsTool()) DosExit(2);
  if (page->Opening()) page->Opening()();
  page->routine();
  DrawPageFrame(true);
  DrawKeyHelp();
  PageCycleStep();
  for (unsigned c = 0; c < kCycles; ++c) {
    TraceOn();
    page->routine();
    if (page->Live()) {
      RedrawResultTable();
      page->Live()();
    } else {
      PageCycleStep();
    }
    TraceOff();
  }
  }
  WriteVector(1, old);
  static const char kName[] = "PROF.BIN";
  uint16_t h = CallAx(0x3C00, 0, 0, Offset(kName), DataSegment());
  if (h == 0xFFFF) DosExit(3);
  CallAx(0x4000, h, 0x8000, 0x0000, seg);
  CallAx(0x4000, h, 0x8000, 0x8000, seg);
  CallAx(0x3E00, h, 0, 0, 0);
  DosExit(0);
}

// What the core asks of its platform.
bool BreakRequested() { return false; }
void PlatformExit(uint8_t code) { DosExit(code); }
