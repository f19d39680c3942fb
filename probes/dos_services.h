// What MS-DOS says about itself: version, country, code pages, switches,
// drive and memory. One interrupt 21h call per probe, nothing kept.
#pragma once
#include <stdint.h>

#include "probes/machine.h"
#include "screen/text.h"

// The country record of function 3800h (the layout of DOS 3.0 and later).
// Each text field ends with a zero byte inside its field.
struct CountryInfo {
  uint16_t dateFormat;  // 0 month day year, 1 day month year, 2 year month day
  uint8_t currencySymbol[5];
  uint8_t thousandsSeparator[2];
  uint8_t decimalSeparator[2];
  uint8_t dateSeparator[2];
  uint8_t timeSeparator[2];
  uint8_t currencyFormat;    // 0..3
  uint8_t currencyDecimals;  // digits after the decimal separator
  uint8_t timeFormat;        // 0 12-hour, 1 24-hour clock
  FarAddress caseMap;        // DOS's upper-case routine for 80h and above
  uint8_t listSeparator[2];
  uint8_t reserved[10];
};
const uint8_t kCountryInfoSize = 34;

// A text field of the record: up to its zero byte, never beyond the field.
Text CountryFieldText(const uint8_t* field, uint8_t size);

uint16_t DosVersionWord();  // AX of function 30h: major in the low byte
// "3.30", "6.22": at most 4 characters.
Text DosVersionText(uint16_t version);
uint8_t DosOemNumber();   // the DOS maker (DOS 5 and later)
uint8_t DosCountryCode();  // low byte only
// The country code, the record filled; -1 (record untouched) when DOS refuses.
int16_t GetCountryInfo(CountryInfo& info);
uint16_t ActiveCodePage();  // DOS 3.30 and later only
uint16_t SystemCodePage();  // DOS 3.30 and later only
uint8_t SwitchChar();       // code 0 when DOS does not say
uint8_t CurrentDrive();     // 0 = A:
bool BreakCheckOn();
bool VerifyOn();
uint16_t AllocationStrategy();  // 0 first, 1 best, 2 last fit
int16_t FreeDosMemory();        // largest free block in KB, -1 when DOS does not say
