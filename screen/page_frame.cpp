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

// A line of the frame at (column, row): its ends and count fill characters.
void WriteRule(uint8_t column, uint8_t row, uint8_t left, uint8_t count, uint8_t fill, uint8_t right) {
  MoveCursor(column, row);
  WriteChar(left);
  WriteText(RepeatChar(count, fill));
  WriteChar(right);
}

}  // namespace

void DrawTitleBar() {
  ClearWindow();
  UseHighIntensity();
  WriteRule(1, 1, kBoxTopLeft, 78, kBoxHorizontal, kBoxTopRight);
  MoveCursor(1, 2);
  WriteChar(kBoxVertical);
  MoveCursor(15, 2);
  UseLowIntensity();
  WriteText("VELKOR  V 2.02");
  EndLine();
  UseHighIntensity();
  MoveCursor(80, 2);
  WriteChar(kBoxVertical);
  WriteRule(1, 3, kBoxBottomLeft, 78, kBoxHorizontal, kBoxBottomRight);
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
// each redraw only sets their lengths. A field that holds a literal keeps
// it while the same literal is stored again (a label or a source, cycle
// after cycle), so the copy and the look for controls are made once.
const uint8_t kFields = kResultRows * 3;
const uint8_t kFieldColumns[3] = {5, 35, 60};
const uint8_t kFieldWidths[3] = {25, 21, 18};
struct FieldLiteral {
  const char* text;  // the literal the field holds, 0 when none
  uint8_t len;
};
struct TableCells {
  uint32_t layout;
  bool placed;
  bool direct;  // every field goes straight into video memory
  CellRun runs[kFields];
  FieldLiteral literal[kFields];
  bool texts[kResultRows];  // the row was last stored from texts: nothing kept, nothing plain
} table;

uint8_t* FieldChars(uint8_t k) {
  ResultRow& r = ResultTable[k / 3 + 1];
  return k % 3 == 0 ? r.Label.ch : k % 3 == 1 ? r.Result.ch : r.Source.ch;
}
uint8_t FieldLength(uint8_t k) {
  const ResultRow& r = ResultTable[k / 3 + 1];
  return k % 3 == 0 ? r.Label.len : k % 3 == 1 ? r.Result.len : r.Source.len;
}
uint8_t FieldRow(uint8_t k) { return static_cast<uint8_t>(k / 3 + 6); }

bool HoldsControl(const uint8_t* p, uint8_t n) {
  for (; n > 0; --n, ++p)
    if (*p < 0x0E && ((1u << *p) & 0x2580u)) return true;  // 07h 08h 0Ah 0Dh
  return false;
}

// A literal new to field k (a label or a source, cap 25 or 18).
uint8_t StoreLiteral(uint8_t k, uint8_t cap, const char* s) {
  uint8_t* ch = FieldChars(k);
  uint8_t len = AppendString(ch, 0, cap, s);
  table.literal[k].text = s;
  table.literal[k].len = len;
  table.runs[k].plain = !HoldsControl(ch, len);
  return len;
}

void PlaceTable() {
  table.layout = ScreenLayout();
  table.placed = true;
  table.direct = true;
  for (uint8_t k = 0; k < kFields; ++k) {
    table.runs[k].chars = FieldChars(k);
    table.direct = DirectCellOffset(kFieldColumns[k % 3], FieldRow(k), kFieldWidths[k % 3], table.runs[k].offset) &&
                   table.direct;
  }
}

}  // namespace

void RedrawResultTable() {
  if (!table.placed || table.layout != ScreenLayout()) PlaceTable();
  if (!table.direct) {
    // The fields one by one, where some cannot go straight in.
    for (uint8_t k = 0; k < kFields; ++k) {
      uint8_t len = FieldLength(k);
      if (len == 0) continue;
      MoveCursor(kFieldColumns[k % 3], FieldRow(k));
      WriteText(FieldChars(k), len);
    }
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
  WriteRule(3, 3, 0xCC, 74, kBoxHorizontal, 0xB9);
  if (withTable) WriteRule(3, 5, 0xC7, 74, 0xC4, 0xB6);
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
  ResultRow& r = ResultTable[row];
  uint8_t k = static_cast<uint8_t>((row - 1) * 3);
  if (!table.texts[row - 1]) {
    table.texts[row - 1] = true;
    table.literal[k].text = table.literal[k + 2].text = 0;
    table.runs[k].plain = table.runs[k + 1].plain = table.runs[k + 2].plain = false;
  }
  r.Label = label;
  r.Result = result;
  r.Source = source;
}

void SetRow(uint8_t row, const char* label, const Text& result, const char* source, bool plainResult) {
  if (row < 1 || row > kResultRows) return;
  ResultRow& r = ResultTable[row];
  FieldLiteral* f = &table.literal[(row - 1) * 3];
  table.texts[row - 1] = false;
  table.runs[(row - 1) * 3 + 1].plain = plainResult;
  r.Label.len = f[0].text == label ? f[0].len : StoreLiteral(static_cast<uint8_t>((row - 1) * 3), 25, label);
  r.Result = result;
  r.Source.len = f[2].text == source ? f[2].len : StoreLiteral(static_cast<uint8_t>((row - 1) * 3 + 2), 18, source);
}

void FillPageRows(const PageRow* rows, uint8_t count, uint8_t resultWidth, const char* (*sourceOf)()) {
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
    SetRow(row, r.label, result, r.source || !sourceOf ? r.source : sourceOf());
  }
}
