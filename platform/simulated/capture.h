// A capture: a machine as the pages read it once, written to a file by
// VELKOR /S (frame/capture.cpp) and replayed later as a machine of its own
// (doc/capture-format.txt). The replayer is a layer under the machine
// access operations; no page knows about it.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/simulated/clock.h"
#include "platform/simulated/profile.h"
#include "probes/machine.h"

namespace sim {

class Pc;

const unsigned kCaptureFormat = 1;

struct MemoryWrite {
  uint32_t address;
  std::string bytes;
};

struct CapturedCall {
  uint8_t kind = 0;  // 0 an interrupt, 1 a far call
  uint8_t number = 0;
  FarAddress routine{0, 0};
  Registers in{}, out{};
  std::vector<MemoryWrite> writes;  // what the call changed in memory
};

struct PortRead {
  uint16_t port;
  uint8_t index;  // for 71h the CMOS register last selected at 70h, else 0
  uint8_t value;
};

struct Capture {
  std::string version;   // VELKOR's
  std::string time;      // YYYY-MM-DD HH:MM:SS, the machine's clock
  std::string machine;   // the summary line
  std::string detail;    // the line below it
  std::string profile;   // a simulated machine's name, else empty
  FarAddress scratch{0x0060, 0x0000};  // the program's buffer for the services' records
  uint16_t program = 0;  // the capturing program's PSP, 0 where the file does not say
  ProcessorProfile processor;
  std::vector<MemoryWrite> memory;  // the regions, at the start of the pass
  std::vector<CapturedCall> calls;
  std::vector<PortRead> ports;
};

std::string EncodeCapture(const Capture& c);
std::string FormatTime(int64_t micros);  // as a capture's head writes it
DateTime CaptureTime(const Capture& c);  // the time of capture, for the clock that runs on
// False with a German line in error for anything that is not a capture
// this program can read.
bool DecodeCapture(const std::string& bytes, Capture& c, std::string& error);

// The replaying layer: memory from the capture, calls and port reads
// answered from it; the clock, keyboard, mouse and the program's own DOS
// services stay the live machine's.
class Replayer {
 public:
  Replayer(const Capture& c, Pc& pc);
  // True when the call was answered (from the capture or live).
  bool Call(uint8_t kind, uint8_t number, FarAddress routine, Registers& regs, bool asProgram);
  // Whether Call would answer the interrupt: live, or in the capture.
  bool Holds(uint8_t number, const Registers& regs) const;
  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);
  const Capture& capture() const { return capture_; }
  // The PSP the program runs in: the capturing program's where the file
  // names it or a simulated PC's DOS holds it, else the one the machine
  // underneath gave it.
  uint16_t programPsp() const { return programPsp_; }
  uint64_t notCaptured = 0;  // calls refused

 private:
  using Key = std::tuple<uint8_t, uint8_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t,
                         uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t>;
  static Key KeyOf(uint8_t kind, uint8_t number, FarAddress routine, const Registers& r);
  Capture capture_;
  Pc& pc_;
  std::vector<FarAddress> liveVectors_;
  std::map<Key, std::pair<std::vector<const CapturedCall*>, size_t>> calls_;
  std::map<uint32_t, std::pair<std::vector<uint8_t>, size_t>> ports_;
  uint8_t cmosIndex_ = 0;
  uint16_t programPsp_ = 0;
};

// Calls that stay live on a replayed machine: time, keys, mouse, and the
// program's own use of DOS (its output, vectors, its end).
bool LiveCall(uint8_t number, const Registers& in);

extern Replayer* replayer;

}  // namespace sim
