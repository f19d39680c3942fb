// Plays a byte string as a sequence of machine access operations on a fresh
// simulated PC: software interrupts with any registers, far calls, peeks,
// pokes, port accesses, keys and time. The fuzz targets feed it random
// bytes; the regression tests replay the inputs that once broke something.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/simulated/pc.h"

namespace fuzz {

// Reads the input front to back; past its end every value is 0.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Done() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t Word();
  Registers Regs();

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// One machine access operation after another, as the input says.
class MachineOps {
 public:
  MachineOps(sim::Pc& pc, sim::VirtualClock& clock);
  // Runs the next operation; what went wrong, or "".
  std::string Step(Input& in);
  // For the PC's idle hook while an operation runs: a key poll that finds
  // nothing gets a key, as from a patient user; when even that leaves the
  // buffer empty (its pointers are broken, or the key is one the function
  // drops), or the operation has polled too often, the user presses
  // Ctrl-Break. A wait is over in a few thousand steps.
  void OnIdle(sim::IdleKind kind);
  // The key a key poll that finds none is given.
  uint16_t nextKey;

 private:
  sim::Pc& pc_;
  sim::VirtualClock& clock_;
  std::vector<uint32_t> served_;
  uint8_t model_;
  int polls_ = 0;
};

// The start of the fuzz targets' virtual clock.
extern const sim::DateTime kStart;

// A fresh PC of the profile the first byte names, with machine access on it,
// running the operations of the rest. What went wrong, or "". A crash or a
// read outside the memory image is left to the sanitizers.
std::string RunMachineOps(const uint8_t* data, size_t size);

// VELKOR itself on a fresh PC: the input's bytes are keys, mostly, typed one
// at each key poll that finds none, and now and then a machine operation
// (another program or the hardware changing the machine under it).
std::string RunProgramOps(const uint8_t* data, size_t size);

}  // namespace fuzz
