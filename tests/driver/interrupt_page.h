// Page P as a careless user drives it: calls typed with their registers, and
// what page P must look like after each of them, on either machine.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/simulated/cp437.h"
#include "platform/simulated/keys.h"
#include "tests/driver/snapshot.h"

namespace vt {

// Panel entries in the order of the page: AL AH BL BH CL CH DL DH BP SI DI
// DS ES Flags.
enum PanelEntry { kAL, kAH, kBL, kBH, kCL, kCH, kDL, kDH, kBP, kSI, kDI, kDS, kES, kFlags };

struct TypedCall {
  const char* what;
  const char* number;  // hexadecimal digits
  std::vector<std::pair<PanelEntry, std::string>> entries;  // hexadecimal digits; "PSP": VELKOR's
  bool refused;        // message 20 must stand after F10
  bool takesKey;       // the call itself waits for a key (one more is typed)
};

// The calls that once broke VELKOR or the machine, and their neighbours.
const std::vector<TypedCall>& HostileCalls();

// Types the call on page P (in hexadecimal, after R) and presses F10, then
// snaps the screen. psp replaces the value "PSP".
template <class Script>
void TypeCall(Script& s, const TypedCall& c, const std::string& psp = "0") {
  s.Keys("r");
  for (const auto& e : c.entries) {
    if (e.first >= kSI) {
      s.Key(sim::key::kEnd);  // Flags
      for (int i = e.first; i < kFlags; ++i) s.Key(sim::key::kUp);
    } else {
      s.Key(sim::key::kHome);
      for (int i = 0; i < e.first; ++i) s.Key(sim::key::kDown);
    }
    s.Idle().Key(sim::key::kEnter).Keys(e.second == "PSP" ? psp : e.second).Key(sim::key::kEnter).Idle();
  }
  s.Keys(std::string("i") + c.number + "\r").Idle().Key(sim::key::kF10).Idle();
  if (c.takesKey) s.Keys("x").Idle();
  s.Snap();
}

// Counts a script's steps, to split calls into runs the DOS helper can take.
struct StepCount {
  size_t steps = 0;
  StepCount& Keys(const std::string& t) { steps += sim::Utf8ToCp437(t).size(); return *this; }
  StepCount& Key(uint16_t) { ++steps; return *this; }
  StepCount& Idle(int = 2) { ++steps; return *this; }
  StepCount& Snap() { ++steps; return *this; }
};

// What is wrong with page P after a call, compared with the page as it
// stood before any call (reference): every cell but the output column, the
// interrupt number and the message row must be as there; the output column
// and the input column must hold values of their registers' sizes in
// hexadecimal, one marker beside them; the message row the key help or
// message 20, only message 20 when mustRefuse. "" when the page is whole.
std::string PageProblems(const Snapshot& reference, const Snapshot& after, bool mustRefuse);

}  // namespace vt
