// The date mode of the field editor: a date of 10 characters edited position
// by position, the points stored by the editor itself, impossible days and
// months refused as they are typed.
#pragma once
#include <stdint.h>

#include "screen/field_editor.h"
#include "screen/text.h"

// "D" in typeText selects the form DD.MM.YYYY, else "!" YYYY.MM.DD; "C"
// keeps the edit going on Tab, Ctrl+J and the extended keys it does not use.
// text changes only when the edit ends with a key other than Escape.
KeyCode EditDate(uint8_t column, uint8_t row, uint8_t attribute, KeyReader readKey,
                 const Text& typeText, Text& text);
