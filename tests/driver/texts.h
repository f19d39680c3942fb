// Core texts (code page 437) to and from the UTF-8 of the test sources, and
// running core functions on a simulated PC outside a whole program run.
#pragma once
#include <string>

#include "platform/simulated/cp437.h"
#include "platform/simulated/pc.h"
#include "screen/text.h"

namespace vt {

inline Text Cp(const std::string& utf8) {
  std::string b = sim::Utf8ToCp437(utf8);
  Text t;
  t.Append(reinterpret_cast<const uint8_t*>(b.data()), static_cast<unsigned>(b.size()));
  return t;
}

template <unsigned N>
std::string Utf8(const ShortText<N>& t) {
  return sim::Cp437ToUtf8(t.ch, t.len);
}

// Makes a simulated PC the machine of the core for the scope.
class UseMachine {
 public:
  explicit UseMachine(sim::Pc& pc) : previous_(sim::current) { sim::current = &pc; }
  ~UseMachine() { sim::current = previous_; }
  UseMachine(const UseMachine&) = delete;
  UseMachine& operator=(const UseMachine&) = delete;

 private:
  sim::Pc* previous_;
};

}  // namespace vt
