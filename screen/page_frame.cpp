#include "screen/page_frame.h"

#include "pages/status_panels.h"
#include "probes/machine.h"
#include "screen/format.h"
#include "screen/screen.h"
#include "screen/text_basics.h"

ResultRow ResultTable[kResultRows + 1];
Text PageTitle;
Text ColumnHeads[3];

namespace {

const uint8_t kBoxTopLeft = 0xC9, kBoxTopRight = 0xBB, kBoxBottomLeft = 0xC8,
              kBoxBottomRight = 0xBC, kBoxHorizontal = 0xCD, kBoxVertical = 0xBA;

struct KeyHelpItem {
  uint8_t column;
  const char* text;
};
struct KeyHelpEntry {
  const char* pages;
  KeyHelpItem items[2];
};
const KeyHelpEntry kKeyHelp[] = {
    {"CEF", {{8, " <B>inär     <O>ktal     <D>ezimal     <H>exadezimal     <Escape>"}, {0, 0}}},
    {"GH", {{16, "<Escape>"}, {56, "<Cursor>"}}},
    {"NO", {{16, "<Escape>"}, {56, "<Tasten>"}}},
    {"P", {{3, "<B>inär  <O>ktal  <D>ezimal  <H>ex  <R>eset  <I>nterrupt  <F10> Go  <Escape>"}, {0, 0}}},
    {"J", {{6, "<S>egment       <O>ffset       <A>bsolut       <Cursor>       <Escape>"}, {0, 0}}},
};
const KeyHelpItem kDefaultKeyHelp = {36, "<Escape>"};

bool Contains(const char* set, uint8_t ch) {
  for (; *set; ++set)
    if (static_cast<uint8_t>(*set) == ch) return true;
  return false;
}

void WriteAt(uint8_t column, uint8_t row, const char* text) {
  MoveCursor(column, row);
  WriteText(text);
}

}  // namespace

void DrawTitleBar() {
  ClearWindow();
  MoveCursor(1, 1);
  UseHighIntensity();
  WriteChar(kBoxTopLeft);
  WriteText(RepeatChar(78, kBoxHorizontal));
  WriteChar(kBoxTopRight);
  MoveCursor(1, 2);
  WriteChar(kBoxVertical);
  MoveCursor(15, 2);
  UseLowIntensity();
  WriteText("VELKOR  V 2.02");
  EndLine();
  UseHighIntensity();
  MoveCursor(80, 2);
  WriteChar(kBoxVertical);
  MoveCursor(1, 3);
  WriteChar(kBoxBottomLeft);
  WriteText(RepeatChar(78, kBoxHorizontal));
  WriteChar(kBoxBottomRight);
}

void ClearResultTable() {
  for (uint8_t i = 1; i <= kResultRows; ++i) {
    ResultTable[i].Label.Clear();
    ResultTable[i].Result.Clear();
    ResultTable[i].Source.Clear();
  }
}

namespace {

// The table's 45 fields as runs of cells, placed once for a screen layout;
// each redraw only sets their lengths.
const uint8_t kFields = kResultRows * 3;
const uint8_t kFieldColumns[3] = {5, 35, 60};
const uint8_t kFieldWidths[3] = {25, 21, 18};
struct TableCells {
  uint32_t layout;
  bool placed;
  bool direct;  // every field goes straight into video memory
  CellRun runs[kFields];
} table;

uint8_t* FieldChars(uint8_t k) {
  ResultRow& r = ResultTable[k / 3 + 1];
  return k % 3 == 0 ? r.Label.ch : k % 3 == 1 ? r.Result.ch : r.Source.ch;
}
uint8_t FieldRow(uint8_t k) { return static_cast<uint8_t>(k / 3 + 6); }

void PlaceTable() {
  table.layout = ScreenLayout();
  table.placed = true;
  table.direct = true;
  for (uint8_t k = 0; k < kFields; ++k) {
    table.runs[k] = CellRun{FieldChars(k), 0, 0};
    table.direct = DirectCellOffset(kFieldColumns[k % 3], FieldRow(k), kFieldWidths[k % 3], table.runs[k].offset) &&
                   table.direct;
  }
}

// The fields one by one, where some cannot go straight in.
void RedrawFieldByField() {
  TextAt texts[kFields];
  TextAt* t = texts;
  for (uint8_t i = 1; i <= kResultRows; ++i) {
    const ResultRow& r = ResultTable[i];
    uint8_t row = static_cast<uint8_t>(i + 5);
    if (r.Label.len) *t++ = TextAt{5, row, r.Label.len, r.Label.ch};
    if (r.Result.len) *t++ = TextAt{35, row, r.Result.len, r.Result.ch};
    if (r.Source.len) *t++ = TextAt{60, row, r.Source.len, r.Source.ch};
  }
  WriteTextsAt(texts, static_cast<uint8_t>(t - texts));
}

}  // namespace

void RedrawResultTable() {
  if (!table.placed || table.layout != ScreenLayout()) PlaceTable();
  if (!table.direct) {
    RedrawFieldByField();
  } else {
    // All 45 fields in one machine call (empty ones write nothing); a field
    // that may hold a control is written the careful way, and the rest go on.
    uint8_t last = kFields;
    for (uint8_t i = 1, k = 0; i <= kResultRows; ++i, k = static_cast<uint8_t>(k + 3)) {
      const ResultRow& r = ResultTable[i];
      if ((table.runs[k].count = r.Label.len) != 0) last = k;
      if ((table.runs[k + 1].count = r.Result.len) != 0) last = static_cast<uint8_t>(k + 1);
      if ((table.runs[k + 2].count = r.Source.len) != 0) last = static_cast<uint8_t>(k + 2);
    }
    bool lastCareful = false;
    for (uint8_t from = 0; from < kFields;) {
      uint8_t k = static_cast<uint8_t>(from + PokeRuns(VideoSegment(), table.runs + from,
                                                       static_cast<uint8_t>(kFields - from), TextAttribute));
      if (k == kFields) break;
      MoveCursor(kFieldColumns[k % 3], FieldRow(k));
      WriteText(FieldChars(k), table.runs[k].count);
      lastCareful = k == last;
      from = static_cast<uint8_t>(k + 1);
    }
    // The cursor behind the last field, as its WriteText would leave it.
    if (last != kFields && !lastCareful)
      MoveCursor(static_cast<uint8_t>(kFieldColumns[last % 3] + table.runs[last].count), FieldRow(last));
  }
  if (PCode == 'G' || PCode == 'H') DrawStatusPanels();
}

void DrawBox(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t attribute) {
  TextAttribute = attribute;
  for (uint8_t x = x1; x <= x2; ++x) {
    uint8_t top = (x == x1) ? kBoxTopLeft : (x == x2) ? kBoxTopRight : kBoxHorizontal;
    uint8_t bottom = (x == x1) ? kBoxBottomLeft : (x == x2) ? kBoxBottomRight : kBoxHorizontal;
    WriteAbsolute(x, y1, top);
    WriteAbsolute(x, y2, bottom);
  }
  for (uint8_t y = static_cast<uint8_t>(y1 + 1); y < y2; ++y) {
    WriteAbsolute(x1, y, kBoxVertical);
    WriteAbsolute(x2, y, kBoxVertical);
  }
}

void DrawPageFrame(bool withTable) {
  UseLowIntensity();
  DrawBox(3, 4, 78, 24, TextAttribute);
  MoveCursor(3, 3);
  WriteChar(0xCC);
  WriteText(RepeatChar(74, kBoxHorizontal));
  WriteChar(0xB9);
  if (withTable) {
    MoveCursor(3, 5);
    WriteChar(0xC7);
    WriteText(RepeatChar(74, 0xC4));
    WriteChar(0xB6);
  }
  UseHighIntensity();
  MoveCursor(static_cast<uint8_t>(40 - PageTitle.len / 2), 2);
  WriteText(PageTitle);
  if (withTable) {
    static const uint8_t kHeadColumns[3] = {5, 35, 60};
    for (int i = 0; i < 3; ++i) {
      MoveCursor(kHeadColumns[i], 4);
      WriteText(ColumnHeads[i]);
    }
  }
}

void DrawKeyHelp() {
  for (const KeyHelpEntry& e : kKeyHelp) {
    if (!Contains(e.pages, PCode)) continue;
    for (const KeyHelpItem& item : e.items)
      if (item.text) WriteAt(item.column, 22, item.text);
    return;
  }
  WriteAt(kDefaultKeyHelp.column, 22, kDefaultKeyHelp.text);
}

void ShowTestStatus(uint8_t step) {
  MoveCursor(4, 1);
  WriteText("Teststatus: ");
  if (step < 10) WriteChar(' ');
  WriteText(DecimalText(step));
  WaitMs(100);
}

CursorShape SaveCursorShape() {
  Registers r = ZeroRegisters();
  r.ax = 0x0300;
  r.bx = 0x0000;
  CallInterrupt(0x10, r);
  CursorShape c = {r.CH(), r.CL()};
  return c;
}

void SetCursorShape(uint8_t start, uint8_t end) {
  Registers r = ZeroRegisters();
  r.ax = 0x0100;
  r.cx = static_cast<uint16_t>((start << 8) | end);
  CallInterrupt(0x10, r);
}

void HideCursor() { SetCursorShape(0x21, 0x21); }

// A field needs a cursor to type at: where the user's own was hidden (bit
// 5 of its start line), the one the BIOS gives a text mode.
void RestoreCursor() {
  CursorShape c = SavedCursorShape;
  if (c.start & 0x20) {
    c.start = VideoSegment() == 0xB000 ? 0x0B : 0x06;
    c.end = static_cast<uint8_t>(c.start + 1);
  }
  SetCursorShape(c.start, c.end);
}

void ShowMessage(uint8_t row, const Text& text) {
  // Writing the 80th column of the window's bottom row would scroll it.
  uint8_t width = (row == WindowBottom()) ? 79 : 80;
  for (uint8_t x = 1; x <= width; ++x) WriteAbsolute(x, row, ' ');
  uint8_t column = static_cast<uint8_t>(40 - text.len / 2);
  for (unsigned i = 0; i < text.len; ++i)
    WriteAbsolute(static_cast<uint8_t>(column + i), row, text.ch[i]);
}

void SetStandardColumnHeads() {
  ColumnHeads[0] = "Erklärung / Bedeutung:";
  ColumnHeads[1] = "Ergebnis:";
  ColumnHeads[2] = "Quelle:";
}

void SetRow(uint8_t row, const Text& label, const Text& result, const Text& source) {
  if (row < 1 || row > kResultRows) return;
  ResultTable[row].Label = label;
  ResultTable[row].Result = result;
  ResultTable[row].Source = source;
}

void SetRow(uint8_t row, const char* label, const Text& result, const char* source) {
  if (row < 1 || row > kResultRows) return;
  ResultTable[row].Label = label;
  ResultTable[row].Result = result;
  ResultTable[row].Source = source;
}

void FillPageRows(const PageRow* rows, uint8_t count, uint8_t resultWidth) {
  ClearResultTable();
  SetStandardColumnHeads();
  for (uint8_t i = 0; i < count; ++i) {
    const PageRow& r = rows[i];
    if (!r.result) continue;
    uint8_t row = static_cast<uint8_t>(i + 1);
    if (TestMode) ShowTestStatus(row);
    Text result = r.result();
    if (result.len < resultWidth) {
      // PadRight in place: blanks up to the width.
      __builtin_memset(result.ch + result.len, ' ', resultWidth - result.len);
      result.len = resultWidth;
    }
    SetRow(row, r.label, result, r.sourceOf ? r.sourceOf() : r.source);
  }
}
