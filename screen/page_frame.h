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
// Written only through the setters below, which copy a literal only when
// another one comes (a page sets them on every cycle).
extern Text PageTitle;
extern Text ColumnHeads[3];
void SetPageTitle(const char* title);
void SetPageTitle(const Text& title);
void SetColumnHeads(const char* left, const char* middle, const char* right);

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

// A row of a page whose result is read anew on every cycle. A row without a
// result function stays empty and takes no reading step; a row without a
// source takes it from the page's sourceOf, after its result has been read.
// A result that is always one of a few literals comes from name instead:
// the field keeps the literal, as it keeps a label, with no text made of it
// (nor padded to a resultWidth: such literals carry their own blanks).
struct PageRow {
  const char* label;
  Text (*result)();
  const char* source;
  const char* (*name)() = 0;
};
// Clears the table, sets the standard column heads and fills the rows in
// order, row i + 1 from rows[i], each after its trace step (its row number).
// A resultWidth pads every result to that width, so a value that gets
// shorter while the page is shown leaves nothing of the last one behind.
void FillPageRows(const PageRow* rows, uint8_t count, uint8_t resultWidth = 0, const char* (*sourceOf)() = 0);

// A row whose result is made from one reading of the machine (up to 32
// bits: a value, or a few of them packed). The reading is taken on every
// cycle; its text is made only when it differs from the one the field shows,
// so format must read nothing and depend on nothing but the reading. A row
// without a reading stays empty and takes no reading step.
struct ReadingRow {
  const char* label;
  uint32_t (*reading)();
  Text (*format)(uint32_t reading);
  const char* source;
};
// FillPageRows for such rows (no padding, no sourceOf): a row whose reading
// is the one its text was made from keeps its fields as they are.
void FillReadingRows(const ReadingRow* rows, uint8_t count);

// Sets the three column heads most pages use.
void SetStandardColumnHeads();
// Stores one row of the table (texts are cut to their fields).
void SetRow(uint8_t row, const Text& label, const Text& result, const Text& source);
// The same for a label and a source that are string literals, without texts
// made of them on the way (a field keeps the literal it holds while the same
// one is stored again).
void SetRow(uint8_t row, const char* label, const Text& result, const char* source);
// A label and a result made anew, a source that is a literal.
void SetRow(uint8_t row, const Text& label, const Text& result, const char* source);
// A row of three literals: the result named by one too.
void SetNamedRow(uint8_t row, const char* label, const char* name, const char* source);
