// The multiplex interrupt 2Fh: resident programs add their answers
// (Pc::SetMultiplexAnswer, Pc::SetMultiplexNumber) when they install.
#include "platform/simulated/pc.h"

namespace sim {

void Pc::AnswerMultiplex(Registers& r) {
  auto it = multiplexByAx_.find(r.ax);
  // Copies: an answer may install further answers.
  Handler h = it != multiplexByAx_.end() ? it->second : multiplexByAh_[r.AH()];
  if (h) h(r);
}

void InstallMultiplex(Pc& pc) {
  pc.HookInterrupt(0x2F, [&pc](Registers& r) { pc.AnswerMultiplex(r); });
}

}  // namespace sim
