// Page O: the BIOS keyboard buffer at work. The page routine fills the
// table; ShowKeyBuffer, the page's live step in place of PageCycleStep,
// draws the buffer, tells whether a key waits and takes it.
#pragma once
#include <stdint.h>

#include "screen/text.h"

void KeyBufferPage();
// False when the user pressed Escape; the Escape stays in the buffer.
bool ShowKeyBuffer();
// The abbreviation of a control code 0..31; empty for any other code.
ShortText<3> KeyName(uint8_t code);
