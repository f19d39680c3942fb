// The one-line field editor through which the user types every value.
#pragma once
#include <stdint.h>

#include "screen/text.h"

// A key as one number: the character code, or 100h + scan code for an
// extended key (cursor, Home, End, Delete, function keys); 0 for no key.
typedef uint16_t KeyCode;
typedef KeyCode (*KeyReader)();

const KeyCode kKeyCtrlA = 0x01, kKeyCtrlD = 0x04, kKeyCtrlF = 0x06, kKeyCtrlG = 0x07,
              kKeyBackspace = 0x08, kKeyTab = 0x09, kKeyCtrlJ = 0x0A, kKeyEnter = 0x0D,
              kKeyCtrlS = 0x13, kKeyCtrlT = 0x14, kKeyCtrlZ = 0x1A, kKeyEscape = 0x1B,
              kKeyF10 = 0x144, kKeyHome = 0x147, kKeyUp = 0x148, kKeyPageUp = 0x149,
              kKeyLeft = 0x14B, kKeyRight = 0x14D, kKeyEnd = 0x14F, kKeyDown = 0x150,
              kKeyPageDown = 0x151, kKeyInsert = 0x152, kKeyDelete = 0x153,
              kKeyCtrlLeft = 0x173, kKeyCtrlRight = 0x174;

// Edits text in place in a field of width cells at the absolute screen
// position (column, row) and returns the key that ended the edit. col, pos
// and first are the cursor: 0 in col or pos makes a fresh start; otherwise
// the edit goes on from there (how option "J", one key per call, resumes).
// typeText holds the option letters. The field must lie within one screen
// row and must not take the bottom right cell of the window (writing there
// scrolls it).
KeyCode EditField(uint8_t column, uint8_t row, uint8_t attribute, uint8_t width,
                  uint8_t maxLength, uint8_t& col, uint8_t& pos, uint8_t& first,
                  KeyReader readKey, const Text& typeText, Text& text);

// Waits for a key.
KeyCode ReadKeyCode();

void ReplaceChar(Text& text, uint8_t from, uint8_t to);
uint8_t DowncaseChar(uint8_t ch);
Text DowncaseText(const Text& t);

// Shared with the date entry: the cursor through the video BIOS, and the
// cells of a field written from (column, row) in TextAttribute.
void PlaceBiosCursor(uint8_t column, uint8_t row);
void DrawFieldCells(uint8_t column, uint8_t row, const Text& cells);
