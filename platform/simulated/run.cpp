#include "platform/simulated/run.h"

#include <csetjmp>
#include <csignal>
#include <unistd.h>

#include "frame/exit.h"
#include "frame/program.h"

namespace sim {
namespace {

struct ProgramExit {
  uint8_t code;
};

sigjmp_buf signalExit;
volatile sig_atomic_t inSignal = 0;
bool running = false;

}  // namespace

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
  int jumped = sigsetjmp(signalExit, 1);
  if (jumped) {
    result = jumped - 1;
  } else {
    try {
      body();
      result = 0;
    } catch (const ProgramExit& e) {
      result = e.code;
    } catch (const StopProgram&) {
      result = -1;
    }
  }
  inSignal = 0;
  running = false;
  current = previous;
  return result;
}

}  // namespace sim
