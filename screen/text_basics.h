// Runs of one character, German upper case, and the date and time texts.
#pragma once
#include <stdint.h>

#include "screen/text.h"

Text RepeatChar(uint8_t count, uint8_t ch);
Text UpcaseText(const Text& t);
uint8_t UpcaseChar(uint8_t ch);
void InitUpcase();
Text DateText();
// DOS's date and time packed into one reading (year, month and day; hour,
// minute and second, a byte each from the low end but the year's word), and
// their texts: "dd.mm.yyyy", "hh:mm:ss".
uint32_t DateReading();
Text NumericDateText(uint32_t date);
uint32_t TimeReading();
Text TimeText(uint32_t time);
Text TimeText();  // of the time now
uint32_t TimerTicks();
Text MonthName(uint8_t month);

// Decimal digits of a number, without leading zeros (0 gives "0").
Text DecimalText(uint32_t value);
// The same with a text behind the digits ("640 KB"), built in one text.
Text DecimalText(uint32_t value, const char* behind);
// With a minus sign in front of a negative number.
Text SignedText(int32_t value);
// Decimal digits with leading zeros up to width.
Text DecimalDigits(uint32_t value, uint8_t width);
// The text moved right to width, ch in front (no copy of it made).
void PadLeftInPlace(Text& t, uint8_t ch, uint8_t width);
