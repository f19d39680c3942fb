// The termination path: every way out runs the chain of exit procedures once.
#pragma once
#include <stdint.h>

#include "probes/machine.h"

extern uint8_t ExitCode;       // 0, a failure's number, or 255 after a break
extern void (*ExitProc)();     // head of the exit chain; each one restores its predecessor
extern FarAddress ErrorAddress;  // where a run-time failure happened
extern bool FailureHappened;
// What caused a failure that has no code address on its machine (a signal
// on the host), written in the failure line in place of the address; 0
// where the address tells.
extern const char* FailureCause;

// Runs the exit chain and leaves the program with code.
[[noreturn]] void Terminate(uint8_t code);
// A run-time failure: the report, then the failure line with number and place.
[[noreturn]] void RunTimeFailure(uint8_t number, FarAddress where);
// A break signalled by the system (Ctrl-C, Ctrl-Break): exit code 255.
[[noreturn]] void BreakTermination();
// Ends the run at once when the machine has signalled a break.
void CheckBreak();

// --- implemented by each machine ---
// Leaves the program with the code; the chain has already run.
[[noreturn]] void PlatformExit(uint8_t code);
// True once the user asked for a break that has not been acted on yet.
bool BreakRequested();
