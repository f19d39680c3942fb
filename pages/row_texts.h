// Result texts that several pages share.
#pragma once
#include <stdint.h>

#include "screen/text.h"

// "aktiv" or "nicht aktiv", "gedrückt" or "nicht gedrückt": literals, so a
// row names its result by them; the blanks behind the shorter text cover
// the longer one, as the table is redrawn without clearing. The shorter is
// the longer one's end in the program, where the link merges them.
inline const char* ActiveName(bool on) { return on ? "aktiv      " : "nicht aktiv      "; }
inline const char* PressedName(bool down) { return down ? "gedrückt      " : "nicht gedrückt      "; }
// A number in decimal, blanks in front to width.
Text DecimalRight(uint32_t value, uint8_t width);
