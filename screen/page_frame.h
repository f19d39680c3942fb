// The fixed screen furniture: title bar, page frame, key help line, the
// result table of the information pages, the test trace and messages.
#pragma once
#include <stdint.h>

#include "frame/state.h"
#include "screen/text.h"

struct ResultRow {
  ShortText<25> Label;
  ShortText<21> Result;
  ShortText<18> Source;
};

const uint8_t kResultRows = 15;
extern ResultRow ResultTable[kResultRows + 1];  // rows 1..15; entry 0 unused
extern Text PageTitle;
extern Text ColumnHeads[3];

void DrawTitleBar();
void ClearResultTable();
void RedrawResultTable();
void DrawPageFrame(bool withTable);
void DrawBox(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t attribute);
void DrawKeyHelp();
void ShowTestStatus(uint8_t step);
CursorShape SaveCursorShape();
void SetCursorShape(uint8_t start, uint8_t end);
void HideCursor();
void RestoreCursor();
void ShowMessage(uint8_t row, const Text& text);

// Sets the three column heads most pages use.
void SetStandardColumnHeads();
// Stores one row of the table (texts are cut to their fields).
void SetRow(uint8_t row, const Text& label, const Text& result, const Text& source);
