// Result texts that several pages share.
#pragma once
#include <stdint.h>

#include "screen/text.h"

// A number in decimal, blanks in front to width.
Text DecimalRight(uint32_t value, uint8_t width);
