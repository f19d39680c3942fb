// The program entry, shared by both machines.
#pragma once
#include <stdint.h>

// Runs VELKOR with the command tail (the parameters as DOS passes them,
// separated by blanks) and leaves through Terminate; it never returns.
[[noreturn]] void VelkorMain(const uint8_t* tail, uint8_t length);

void InitState();
void ReadCommandLine();
void ExitHandler();
