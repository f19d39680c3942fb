// The terminal front-end: shows the simulated text screen with ncurses and
// turns the terminal's keys into PC key codes in the BIOS keyboard buffer.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/simulated/keyboard.h"
#include "platform/simulated/keys.h"
#include "platform/simulated/pc.h"
#include "platform/terminal/kitty_keys.h"

namespace term {

class Frontend {
 public:
  explicit Frontend(sim::Pc& pc) : pc_(pc) {}
  void Start();
  void Stop();
  // Runs while the program waits for its machine: draws what changed, takes
  // the keys, and sleeps a little when the program only polls.
  void Idle(sim::IdleKind kind);
  // Whether the terminal's locale is UTF-8 (known once started).
  bool Utf8() const { return utf8_; }

 private:
  bool SizeIsEnough();
  void WaitForSize();
  void ShowWrapped(const char* text, int* row);
  void Draw(bool all);
  void DrawCell(int i, uint16_t cell);
  void AskForKittyProtocol();
  void TakeInput(int timeoutMs);
  void TakeSignals();
  void HandleKey(int status, wint_t ch);
  void HandleChar(wint_t ch);
  int NextOfSequence(wint_t* c);
  void HandleEscape();
  void HandleCsi(const std::string& params, char final);
  void HandleKitty(const KittyEvent& e);
  void TypeNamed(sim::NamedKey key, sim::KeyModifiers held);
  void TypeChar(char32_t ch, sim::KeyModifiers held);
  void TypeKeypad(char32_t ch, sim::KeyModifiers held);
  void TakeMouse();
  short PairFor(uint8_t attr);

  sim::Pc& pc_;
  sim::KeyQueue queue_;
  bool started_ = false;
  bool utf8_ = true;
  bool colours16_ = false;
  bool hasColour_ = false;
  bool kitty_ = false;        // the terminal reports key presses and releases
  bool lockKeysSeen_ = false;  // the lock keys have come as events
  bool answered_ = false;     // the terminal answered the device attributes query
  bool inSizeWait_ = false;
  std::array<uint16_t, 80 * 25> shown_{};
  uint16_t shownCursor_ = 0xFFFF;
  uint8_t shownCursorStart_ = 0xFF;
  uint64_t shownChanges_ = ~0ull;
};

}  // namespace term
