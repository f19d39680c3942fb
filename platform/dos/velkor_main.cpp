// VELKOR on DOS: the vectors it hooks for its failure paths, the entry into
// the core and the way out.
#include "frame/exit.h"
#include "frame/program.h"
#include "frame/state.h"
#include "platform/dos/dos.h"

extern "C" {
void DivisionHandler();
void BreakHandler();
void CtrlBreakHandler();
void CriticalErrorHandler();
extern volatile uint8_t break_flag;      // in the code segment
extern volatile uint8_t critical_answer;  // in the code segment
__attribute__((regparm(3))) [[noreturn]] void DivisionFailed(uint16_t ip, uint16_t cs);
[[noreturn]] void BreakSignalled();
}

namespace {

const uint8_t kDivisionFailure = 200;

struct Hook {
  uint8_t vector;
  void (*handler)();
};
const Hook kHooks[] = {
    {0x00, DivisionHandler},
    {0x1B, CtrlBreakHandler},
    {0x23, BreakHandler},
    {0x24, CriticalErrorHandler},
};
const unsigned kHookCount = sizeof kHooks / sizeof kHooks[0];
// 23h and 24h DOS puts back itself at function 4Ch, from the PSP (0Eh,
// 12h), where EXEC saved the caller's. They stay ours up to that call: a
// break DOS finds in its last calls is then still VELKOR's break.
const unsigned kRestoredHere = 2;
FarAddress saved[kHookCount];
bool hooked = false;

// The code segment's variables, reached with a CS prefix.
uint8_t TakeBreakFlag() {
  uint8_t f = 0;
  asm volatile("xchgb %%cs:break_flag, %0" : "+q"(f) : : "memory");
  return f;
}

void SetCriticalAnswer(uint8_t a) { asm volatile("movb %0, %%cs:critical_answer" : : "q"(a) : "memory"); }

void HookVectors() {
  SetCriticalAnswer(DosVersionProbe() >= 310 ? 3 : 0);  // "Fail" exists from DOS 3.1
  TakeBreakFlag();
  for (unsigned i = 0; i < kHookCount; ++i) {
    saved[i] = ReadVector(kHooks[i].vector);
    FarAddress a = {CodeSegment(), Offset(kHooks[i].handler)};
    WriteVector(kHooks[i].vector, a);
  }
  hooked = true;
}

void RestoreVectors() {
  if (!hooked) return;
  for (unsigned i = kRestoredHere; i-- > 0;) WriteVector(kHooks[i].vector, saved[i]);
  hooked = false;
}

}  // namespace

extern "C" void ProgramMain(const uint8_t* tail, uint8_t length) {
  HookVectors();
  VelkorMain(tail, length);
}

// A failure address as the link map has it: the segment counts from the
// start of the load image (PSP + 10h), so VELKOR's own code is 0000h:offset.
extern "C" void DivisionFailed(uint16_t ip, uint16_t cs) {
  FarAddress where = {static_cast<uint16_t>(cs - (PspSegment() + 0x10)), ip};
  RunTimeFailure(kDivisionFailure, where);
}

extern "C" void BreakSignalled() { BreakTermination(); }

bool BreakRequested() { return TakeBreakFlag() != 0; }

void PlatformExit(uint8_t code) {
  RestoreVectors();
  DosExit(code);
}
