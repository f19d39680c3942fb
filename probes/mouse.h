// The mouse driver, asked through interrupt 33h. Only the reset (function
// 0000h) checks that a handler is there; the other probes trust the driver
// that the reset has found.
#pragma once
#include <stdint.h>

#include "screen/text.h"

void ResetMouse();
uint16_t MouseButtonCount();
// "2-Tasten Maus", or empty when no driver answers the reset.
void MouseButtonText(Text& text);
uint16_t MouseButtonState();  // bit 0 left, bit 1 right, bit 2 middle
Text MouseDriverVersionText();
uint8_t MouseIrq();
uint8_t MouseTypeCode();
Text MouseTypeText();
int16_t MouseLanguage();
int16_t MouseDisplayPage();
int16_t MouseHorizontalMickeys();
int16_t MouseVerticalMickeys();
int16_t MouseDoubleSpeedThreshold();
int16_t MouseStateBufferSize();
