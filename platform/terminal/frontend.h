// The terminal front-end: shows the simulated text screen with ncurses and
// turns the terminal's keys into PC key codes in the BIOS keyboard buffer.
#pragma once
#include <array>
#include <cstdint>

#include "platform/simulated/pc.h"

namespace term {

class Frontend {
 public:
  explicit Frontend(sim::Pc& pc) : pc_(pc) {}
  void Start();
  void Stop();
  // Runs while the program waits for its machine: draws what changed, takes
  // the keys, and sleeps a little when the program only polls.
  void Idle(sim::IdleKind kind);

 private:
  bool SizeIsEnough();
  void WaitForSize();
  void Draw(bool all);
  void TakeInput(int timeoutMs);
  void HandleKey(int status, wint_t ch);
  void TakeMouse();
  short PairFor(uint8_t attr);

  sim::Pc& pc_;
  bool started_ = false;
  bool colours16_ = false;
  bool hasColour_ = false;
  std::array<uint16_t, 80 * 25> shown_{};
  uint16_t shownCursor_ = 0xFFFF;
  uint8_t shownCursorStart_ = 0xFF;
  uint64_t shownChanges_ = ~0ull;
  int ctrlLeft_ = -1, ctrlRight_ = -1;
};

}  // namespace term
