// The text screen and keyboard layer, written once over machine access: cells
// go into text video memory, the cursor and the keys go through the BIOS.
// Positions are 1-based; (column, row) are relative to the current window.
#pragma once
#include <stdint.h>

#include "screen/text.h"

extern uint8_t TextAttribute;   // colour of all writes and clears
extern uint8_t StartAttribute;  // attribute under the cursor at start, blink bit clear
extern bool DirectWrites;       // write straight into video memory
extern bool SnowCheck;          // on a CGA, wait for retrace before each write

void InitScreen();
// VELKOR's own screen, 80 x 25 text on page 0, where the user's is none (40
// columns, 43 or 50 rows, a graphics mode, another page); GiveBackScreen
// sets the user's text screen up again (a graphics mode stays text). The
// window is then the whole screen.
void EnterTextScreen();
void GiveBackScreen();
// The size of the screen the layer writes to now, in columns and rows.
uint8_t ScreenWidth();
uint8_t ScreenHeight();
void SetWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
void MoveCursor(uint8_t column, uint8_t row);
uint8_t CursorRow();
uint8_t CursorColumn();
void ClearWindow();
void WriteChar(uint8_t ch);
void WriteText(const uint8_t* p, unsigned n);
inline void WriteText(const char* s) { WriteText(reinterpret_cast<const uint8_t*>(s), __builtin_strlen(s)); }
template <unsigned Cap>
void WriteText(const ShortText<Cap>& t) { WriteText(t.ch, t.len); }
void EndLine();

// A text at a window position, for WriteTextsAt.
struct TextAt {
  uint8_t column, row;
  uint8_t len;
  const uint8_t* chars;
};
// Writes each text in turn as MoveCursor and WriteText would, looking at the
// BIOS cursor once for all of them. A caller whose texts hold no code below
// 20h (the dump's rows) says so with plain, which spares the look for
// controls.
void WriteTextsAt(const TextAt* texts, uint8_t count, bool plain = false);
void UseLowIntensity();
void UseHighIntensity();
void UseStartAttribute();

// Gives the logical cursor to the BIOS now (it is otherwise brought up to
// date only before the program polls or waits).
void SyncHardwareCursor();

bool KeyWaiting();
uint8_t GetKey();
void WaitMs(uint16_t ms);

// One cell at an absolute screen position (1-based) in TextAttribute; the
// cursor does not move and nothing scrolls.
void WriteAbsolute(uint8_t column, uint8_t row, uint8_t ch);
// Bottom row of the current window, as an absolute screen row.
uint8_t WindowBottom();

// For writers that place texts at the same spots again and again (the
// result table): a number that changes whenever the window, the screen or
// the way of writing does, and the video memory offset of a window position
// where any text of up to width characters goes straight in (inside the
// window, short of its right edge, written directly without retrace waits);
// false where it does not. Such a text, when it holds no control, shows as
// MoveCursor and WriteText would show it.
uint32_t ScreenLayout();
bool DirectCellOffset(uint8_t column, uint8_t row, uint8_t width, uint16_t& offset);

// Segment of the text screen in use (B800h, or B000h in mode 7).
uint16_t VideoSegment();
