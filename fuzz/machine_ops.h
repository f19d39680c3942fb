// Plays a byte string as a sequence of machine access operations on a fresh
// simulated PC: software interrupts with any registers, far calls, peeks,
// pokes, port accesses, keys and time. The fuzz target feeds it random bytes;
// the regression tests replay the inputs that once broke the simulated PC.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// What went wrong, or "" when the machine came through. A crash or a read
// outside the memory image is left to the sanitizers.
std::string RunMachineOps(const uint8_t* data, size_t size);

}  // namespace fuzz
