// Numbers as fixed-width digit texts in the four bases, and padding/trimming.
#pragma once
#include <stdint.h>

#include "screen/text.h"

Text HexByte(uint8_t v);
Text HexWord(uint16_t v);
Text BinaryByte(uint8_t v);
Text BinaryWord(uint16_t v);
Text OctalByte(uint8_t v);
Text OctalWord(uint16_t v);
// The value in DisplayBase with its base letter, padded to 17 characters.
// size 1 is a byte; any other size a word.
Text FormatInBase(uint16_t value, uint8_t size);
Text PadRight(const Text& t, uint8_t ch, uint8_t width);
Text PadLeft(const Text& t, uint8_t ch, uint8_t width);
Text TrimTrailing(const Text& t);
Text TrimBoth(const Text& t);
void MoveBlock(const void* source, void* destination, unsigned count);
