// The keys of the simulated keyboard that give no key code: the shift keys
// and the lock keys, recorded in the flag bytes 0417h, 0418h, 0496h and
// 0497h as the keyboard interrupt of an enhanced keyboard does. The terminal
// cannot see them, so they change only when a test or a front-end binding
// says so.
#pragma once
#include "platform/simulated/pc.h"

namespace sim {

enum class ShiftKey { kLeftShift, kRightShift, kLeftCtrl, kRightCtrl, kLeftAlt, kRightAlt, kSysReq };
enum class LockKey { kScrollLock, kNumLock, kCapsLock };

void SetShiftKey(Pc& pc, ShiftKey key, bool down);
bool ShiftKeyDown(Pc& pc, ShiftKey key);
// Switches the lock and its keyboard LED.
void ToggleLock(Pc& pc, LockKey key);

}  // namespace sim
