#include "platform/simulated/run.h"

#include <csetjmp>
#include <csignal>
#include <unistd.h>

#include "frame/exit.h"
#include "frame/program.h"
#include "platform/simulated/addresses.h"

namespace sim {
namespace {

struct ProgramExit {
  uint8_t code;
};

sigjmp_buf signalExit;
volatile sig_atomic_t inSignal = 0;
bool running = false;

// The vectors VELKOR hooks on the simulated PC, as the DOS build does: 1Bh
// (a flag for the next poll) and 23h (DOS's break: the way out with 255),
// served in the program's own block. 1Bh goes back at the end; 23h DOS
// puts back from the PSP.
struct Hooks {
  bool installed = false;
  bool ctrlBreak = false;  // what the 1Bh handler sets
  FarAddress savedCtrlBreak{0, 0}, savedBreak{0, 0};
} hooks;

void HookVectors(Pc& pc) {
  StartProgram(pc);
  uint16_t code = static_cast<uint16_t>(ProgramPsp(pc) + 0x10);
  FarAddress ctrlBreak{code, 0x0000}, dosBreak{code, 0x0004};
  pc.Serve(ctrlBreak, [](Registers&) { hooks.ctrlBreak = true; });
  pc.Serve(dosBreak, [](Registers&) { BreakTermination(); });
  hooks.ctrlBreak = false;
  hooks.savedCtrlBreak = pc.Vector(0x1B);
  hooks.savedBreak = pc.Vector(0x23);
  pc.SetVector(0x1B, ctrlBreak);
  pc.SetVector(0x23, dosBreak);
  hooks.installed = true;
}

}  // namespace

bool ProgramRunning() { return running; }

void LeaveProgram(uint8_t code) {
  if (inSignal) siglongjmp(signalExit, code + 1);
  throw ProgramExit{code};
}

void FailFromSignal(int signal) {
  if (!running) _exit(128 + signal);
  inSignal = 1;
  RunTimeFailure(static_cast<uint8_t>(signal), FarAddress{0, 0});
}

int RunVelkor(Pc& pc, const std::vector<std::string>& params) {
  std::string tail;
  for (const std::string& p : params) {
    if (!tail.empty()) tail += ' ';
    tail += p;
  }
  if (tail.size() > 126) tail.resize(126);  // what fits into a DOS command tail
  return RunCore(pc, [&tail] {
    VelkorMain(reinterpret_cast<const uint8_t*>(tail.data()), static_cast<uint8_t>(tail.size()));
  });
}

int RunCore(Pc& pc, const std::function<void()>& body) {
  Pc* previous = current;
  current = &pc;
  int result = -1;
  running = true;
  HookVectors(pc);
  bool ended = false;  // through function 4Ch or DOS's abort, which put back 23h
  int jumped = sigsetjmp(signalExit, 1);
  if (jumped) {
    result = jumped - 1;
    ended = true;
  } else {
    try {
      body();
      result = 0;
    } catch (const ProgramExit& e) {
      result = e.code;
      ended = true;
    } catch (const StopProgram&) {
      result = -1;
    }
  }
  // Stopped from outside, or a piece of the core that returned: the test's
  // end puts back what the program would have.
  if (!ended && hooks.installed) {
    pc.SetVector(0x1B, hooks.savedCtrlBreak);
    pc.SetVector(0x23, hooks.savedBreak);
  }
  hooks.installed = false;
  inSignal = 0;
  running = false;
  current = previous;
  return result;
}

}  // namespace sim

using sim::current;

bool BreakRequested() {
  current->TakeCtrlBreak();  // a Ctrl-Break pressed since: the BIOS acts on it now
  if (!sim::hooks.ctrlBreak) return false;
  sim::hooks.ctrlBreak = false;
  return true;
}

// As VELKOR.EXE leaves: 1Bh back, then DOS function 4Ch, whose break check
// and vectors are DOS's.
void PlatformExit(uint8_t code) {
  if (sim::hooks.installed) current->SetVector(0x1B, sim::hooks.savedCtrlBreak);
  sim::hooks.installed = false;
  Registers r = ZeroRegisters();
  r.ax = static_cast<uint16_t>(0x4C00 | code);
  CallInterrupt(0x21, r);
  sim::LeaveProgram(code);  // a function 4Ch that came back (a test's own)
}
