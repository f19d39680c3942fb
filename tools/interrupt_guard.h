// What page P will not call, and VELKOR made whole again after every call
// it makes: the one place where the program runs what the user typed.
#pragma once
#include <stdint.h>

#include "probes/machine.h"

// Whether F10 may call this interrupt with these registers. Not when the
// call would end, restart or hang the machine or VELKOR, hand away VELKOR's
// memory, write to or format a disk, or block for long with no way out.
bool MayCallInterrupt(uint16_t number, const Registers& regs);

// Calls the interrupt and puts back what it may have changed of VELKOR's
// state: the whole vector table (VELKOR's hooks with it), the current PSP,
// and the video mode, page and geometry; and of DOS's and the BIOS's: the
// allocation strategy, the UMB link, whether the pointing device is
// enabled. EMS handles its calls open are freed when VELKOR ends. The
// caller redraws the screen.
void GuardedCall(uint8_t number, Registers& regs);

// The refusal table's entries as numbers, for the tests that cover every
// one of them: AH and AL -1 where any is meant; conditional when the
// registers or the memory they name decide. Returns the count written.
struct RefusalKey {
  uint8_t number;
  int16_t ah, al;
  bool conditional;
};
uint8_t RefusalKeys(RefusalKey* to, uint8_t room);
