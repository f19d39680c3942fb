// The keys of the simulated keyboard that give no key code: the shift keys
// and the lock keys, recorded in the flag bytes 0417h, 0418h, 0496h and
// 0497h as the keyboard interrupt of an enhanced keyboard does. The terminal
// cannot see them, so they change only when a test or a front-end binding
// says so.
#pragma once
#include <cstdint>
#include <deque>

#include "platform/simulated/pc.h"

namespace sim {

enum class ShiftKey { kLeftShift, kRightShift, kLeftCtrl, kRightCtrl, kLeftAlt, kRightAlt, kSysReq };
enum class LockKey { kScrollLock, kNumLock, kCapsLock };

void SetShiftKey(Pc& pc, ShiftKey key, bool down);
bool ShiftKeyDown(Pc& pc, ShiftKey key);
// Switches the lock and its keyboard LED.
void ToggleLock(Pc& pc, LockKey key);
bool LockOn(Pc& pc, LockKey key);
void SetLock(Pc& pc, LockKey key, bool on);
// The "held" bits of 0418h for the lock keys and Insert (a terminal that
// reports releases can tell).
void SetLockKeyDown(Pc& pc, LockKey key, bool down);
void SetInsertKeyDown(Pc& pc, bool down);

// Keys that come faster than the program takes them (a paste) wait here,
// on the host side, in order, and go into the BIOS buffer as it drains.
class KeyQueue {
 public:
  void Push(uint16_t code) { keys_.push_back({code, false}); }
  // Insert toggles the Insert state as it enters the buffer, as the
  // keyboard interrupt does when it stores the key.
  void PushInsert() { keys_.push_back({0x5200, true}); }
  // Moves keys into the BIOS buffer while it has room.
  void Deliver(Pc& pc);
  bool Empty() const { return keys_.empty(); }

 private:
  struct Entry {
    uint16_t code;
    bool togglesInsert;
  };
  std::deque<Entry> keys_;
};

}  // namespace sim
