// Typed texts back into numbers, and numbers prepared for editing. No screen
// output, no state; every invalid text gives 0.
#pragma once
#include <stdint.h>

#include "screen/text.h"

// The digits of text in base; 0 when a character is no digit of the base
// (a blank or a sign included), when the text is empty or base is 0.
// Products beyond 32 bits wrap.
int32_t ParseInBase(const Text& text, uint8_t base);
// "0".."9" are 0..9, letters 10..35; codes below "0" give negative values.
int16_t DigitValue(uint8_t ch);
// base to the n-th power; 1 when n <= 0.
int32_t IntPower(int16_t base, int16_t n);
// A signed decimal number (leading blanks, an optional sign, digits to the
// end); its low 16 bits, or 0 when the text is invalid or above 65535.
uint16_t DecimalToWord(const Text& text);
void StripLeadingZeros(Text& text);
