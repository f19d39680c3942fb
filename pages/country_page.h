// Page M: the national settings of DOS, from one call of function 38h.
#pragma once
#include <stdint.h>

#include "screen/text.h"

void CountrySettingsPage();
// The bytes from address up to a zero byte, at most 255 of them and never
// more than available (the rest of the record they stand in).
Text AsciizText(const uint8_t* address, unsigned available);
