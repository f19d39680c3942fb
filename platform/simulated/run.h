// Runs the VELKOR core on a simulated PC, in this process.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/simulated/pc.h"

namespace sim {

// Runs the program with its parameters until it ends; returns its exit code.
int RunVelkor(Pc& pc, const std::vector<std::string>& params);

// Runs body, any part of the core, on the PC as the program would run it:
// 0 when body returns, the exit code when it leaves through Terminate, -1
// when it is stopped from outside.
int RunCore(Pc& pc, const std::function<void()>& body);

// Ends the running program with an exit code (the exit chain has run).
[[noreturn]] void LeaveProgram(uint8_t code);
// True while RunCore runs a program.
bool ProgramRunning();

// For a fatal signal: ends the program through the exit chain with the
// signal's number as failure number. Only call from a signal handler.
[[noreturn]] void FailFromSignal(int signal);

// Thrown out of the program by whoever drives it, to stop it from outside
// (a test script that has run out). RunVelkor returns -1 then.
struct StopProgram {};

}  // namespace sim
