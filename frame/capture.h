// The capture (/S): the pages read once, as the report reads them, and what
// they read written to standard output (doc/capture-format.txt), so that
// another machine can show every page of this PC later.
#pragma once
#include <stdint.h>

#include "probes/machine.h"

extern bool CaptureMode;  // /S on the command line

// What the machine's operations hand to the capture now: nothing, the
// places the pages peek, their calls, or the ports they read.
enum : uint8_t { kCaptureOff, kCapturePeeks, kCaptureCalls, kCapturePorts };
extern uint8_t CaptureStage;  // each machine's, for its operations

// Writes the capture and ends the program: 0 when it is written; 1 after a
// German line on standard error when standard output is a device or a
// write failed; 255 after a break.
[[noreturn]] void RunCapture();

// --- called by each machine's operations while CaptureStage is not off ---
void CapturePeeked(uint16_t segment, uint16_t offset, uint16_t count);
// A call as it went in and came out.
struct CallSeen {
  uint8_t kind;  // 0 an interrupt, 1 a far call
  uint8_t number;
  FarAddress routine;
  Registers in, out;
};
void CaptureCall(const CallSeen& call);
void CapturePortIn(uint16_t port, uint8_t value);
void CapturePortOut(uint16_t port, uint8_t value);
