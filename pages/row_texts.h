// Result texts that several pages share.
#pragma once
#include <stdint.h>

#include "screen/text.h"

// The positive text when on, else "nicht " in front of it; the positive
// texts carry trailing blanks so the longer negative one is overwritten.
Text FlagText(bool on, const char* positive);
// A number in decimal, blanks in front to width.
Text DecimalRight(uint32_t value, uint8_t width);
