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
    {"CEFRV", {{8, " <B>inär     <O>ktal     <D>ezimal     <H>exadezimal     <Escape>"}, {0, 0}}},
    {"GH", {{16, "<Escape>"}, {56, "<Cursor>"}}},
    {"NO", {{16, "<Escape>"}, {56, "<Tasten>"}}},
    {"P", {{3, "<B>inär  <O>ktal  <D>ezimal  <H>ex  <R>eset  <I>nterrupt  <F10> Go  <Escape>"}, {0, 0}}},
    {"J", {{6, "<S>egment       <O>ffset       <A>bsolut       <Cursor>       <Escape>"}, {0, 0}}},
    {"STU", {{16, "<Escape>"}, {40, "<Cursor>  <Bild auf/ab>  <Pos1/Ende>"}}},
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

namespace {

// The table's 45 fields, each with an image of its cells in our own memory,
// kept up to date as the field is stored: a redraw is one block move a
// field. Storing the same characters again (a result that did not change,
// cycle after cycle) compares them and builds nothing; a field that holds a
// literal keeps it while the same one is stored again (a label, a source),
// so not even the compare is made. The runs are placed once for a screen
// layout.
const uint8_t kFields = kResultRows * 3;
const uint8_t kFieldColumns[3] = {5, 35, 60};
const uint8_t kFieldWidths[3] = {25, 21, 18};
const uint8_t kRowCells = 25 + 21 + 18;
const uint8_t kNoLow = 0xFF;
struct FieldState {
  uint8_t* text;    // the field's length byte, its characters behind it
  uint16_t* image;  // its cells
  const char* literal;  // the literal the field holds, 0 when none
  uint8_t cap;
  uint8_t literalLen;
  uint8_t imaged;  // leading characters the image holds, in the table's attribute
  uint8_t low;     // index of the image's first character below 0Eh, or kNoLow
};
struct TableCells {
  uint32_t layout;
  bool placed;
  bool direct;        // every field goes straight into video memory
  uint8_t attribute;  // of the images
  CellImage runs[kFields];
  FieldState field[kFields];
  uint16_t cells[kResultRows][kRowCells];
} table;

uint8_t FieldRow(uint8_t k) { return static_cast<uint8_t>(k / 3 + 6); }

// Each field's text and image, once: their places never change.
struct FieldSetup {
  FieldSetup() {
    FieldState* f = table.field;
    for (uint8_t i = 0; i < kResultRows; ++i) {
      ResultRow& r = ResultTable[i + 1];
      uint8_t* texts[3] = {&r.Label.len, &r.Result.len, &r.Source.len};
      uint16_t* image = table.cells[i];
      for (uint8_t c = 0; c < 3; ++c, ++f) {
        f->text = texts[c];
        f->image = image;
        f->cap = kFieldWidths[c];
        f->low = kNoLow;
        image += kFieldWidths[c];
      }
    }
    for (uint8_t k = 0; k < kFields; ++k) {
      table.runs[k].cells = table.field[k].image;
      table.runs[k].length = table.field[k].text;
    }
  }
} fieldSetup;

bool HoldsControl(const uint8_t* p, uint8_t n) {
  for (; n > 0; --n, ++p)
    if (*p < 0x0E && ((1u << *p) & 0x2580u)) return true;  // 07h 08h 0Ah 0Dh
  return false;
}

// Builds the image of a field from character from on up to n.
void BuildImage(FieldState& f, uint8_t from, uint8_t n) {
  uint8_t low = static_cast<uint8_t>(from + MakeCells(f.image + from, f.text + 1 + from,
                                                      static_cast<uint8_t>(n - from), table.attribute));
  // A character below 0Eh before from is still where it was.
  if (f.low >= from) f.low = low < n ? low : kNoLow;
  f.imaged = n;
}

// Sets a field's length; a run that may hold a control is written the
// careful way.
void SetLength(FieldState& f, CellImage& run, uint8_t n) {
  *f.text = n;
  run.careful = f.low < n && HoldsControl(f.text + 1 + f.low, static_cast<uint8_t>(n - f.low));
}

// A field whose characters from changed on are new, or whose image is
// short of them.
__attribute__((noinline)) void StoreChanged(FieldState& f, CellImage& run, uint8_t changed, uint8_t len) {
  if (changed > f.imaged) changed = f.imaged;
  if (changed < len) BuildImage(f, changed, len);
  SetLength(f, run, len);
}

// Stores n characters (cut to the field) into a field. The image beyond
// the length still matches the characters there, which stay as they were.
__attribute__((always_inline)) inline void StoreField(FieldState& f, CellImage& run, const uint8_t* p, unsigned n) {
  uint8_t len = static_cast<uint8_t>(n < f.cap ? n : f.cap);
  uint8_t changed = CopyChanged(f.text + 1, p, len);
  if (changed < len || f.imaged < len || f.low < len) {
    StoreChanged(f, run, changed, len);
    return;
  }
  *f.text = len;
  run.careful = false;
}

// A text into a field, out of line: few pages store texts.
__attribute__((noinline)) void StoreText(FieldState& f, CellImage& run, const Text& t) { StoreField(f, run, t.ch, t.len); }

// A literal new to a field.
__attribute__((noinline)) void StoreNewLiteral(FieldState& f, CellImage& run, const char* s) {
  StoreField(f, run, reinterpret_cast<const uint8_t*>(s), __builtin_strlen(s));
  f.literal = s;
  f.literalLen = *f.text;
}

// A literal into a field, unless the field holds it already (the last
// store into it was this literal, so its run is as careful as it was).
__attribute__((always_inline)) inline void StoreLiteral(FieldState& f, CellImage& run, const char* s) {
  if (f.literal != s) {
    StoreNewLiteral(f, run, s);
    return;
  }
  *f.text = f.literalLen;
}

// Every image anew, in the attribute the table is drawn in now.
__attribute__((noinline)) void RebuildImages() {
  table.attribute = TextAttribute;
  for (uint8_t k = 0; k < kFields; ++k) {
    FieldState& f = table.field[k];
    f.low = 0;
    BuildImage(f, 0, *f.text);
    SetLength(f, table.runs[k], *f.text);
  }
}

__attribute__((noinline)) void PlaceTable() {
  table.layout = ScreenLayout();
  table.placed = true;
  table.direct = true;
  for (uint8_t k = 0; k < kFields; ++k)
    table.direct = DirectCellOffset(kFieldColumns[k % 3], FieldRow(k), kFieldWidths[k % 3], table.runs[k].offset) &&
                   table.direct;
}

}  // namespace

namespace {
// The reading rows whose texts the table holds, and their readings; 0
// when anything else was stored since.
const ReadingRow* readingRows = 0;
uint32_t readings[kResultRows];
}  // namespace

void ClearResultTable() {
  readingRows = 0;
  for (uint8_t i = 1; i <= kResultRows; ++i) {
    ResultTable[i].Label.Clear();
    ResultTable[i].Result.Clear();
    ResultTable[i].Source.Clear();
  }
}

void RedrawResultTable() {
  if (!table.placed || table.layout != ScreenLayout()) PlaceTable();
  if (!table.direct) {
    // The fields one by one, where some cannot go straight in.
    for (uint8_t k = 0; k < kFields; ++k) {
      const uint8_t* text = table.field[k].text;
      if (text[0] == 0) continue;
      MoveCursor(kFieldColumns[k % 3], FieldRow(k));
      WriteText(text + 1, text[0]);
    }
  } else {
    if (table.attribute != TextAttribute) RebuildImages();
    // All 45 images in one machine call (empty fields write nothing); a
    // field that may hold a control is written the careful way, and the
    // rest go on.
    // Empty rows at the end a row at a time (pages G and H fill four).
    uint8_t rows = kResultRows;
    while (rows > 0 && (ResultTable[rows].Label.len | ResultTable[rows].Result.len | ResultTable[rows].Source.len) == 0)
      --rows;
    uint8_t last = static_cast<uint8_t>(rows * 3);
    while (last > 0 && *table.field[last - 1].text == 0) --last;
    bool lastCareful = false;
    for (uint8_t from = 0; from < last;) {
      uint8_t k = static_cast<uint8_t>(from + PokeImages(VideoSegment(), table.runs + from,
                                                         static_cast<uint8_t>(last - from)));
      if (k == last) break;
      MoveCursor(kFieldColumns[k % 3], FieldRow(k));
      WriteText(table.field[k].text + 1, *table.field[k].text);
      lastCareful = k + 1 == last;
      from = static_cast<uint8_t>(k + 1);
    }
    // The cursor behind the last field, as its WriteText would leave it.
    if (last > 0 && !lastCareful) {
      uint8_t k = static_cast<uint8_t>(last - 1);
      MoveCursor(static_cast<uint8_t>(kFieldColumns[k % 3] + *table.field[k].text), FieldRow(k));
    }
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
  Registers r = CallWithAx(0x10, 0x0300);  // page 0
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

namespace {
// The literals the title and the heads hold, 0 when a text was stored.
const char* titleLiteral = 0;
const char* headLiterals[3] = {0, 0, 0};
}  // namespace

void SetPageTitle(const char* title) {
  if (title == titleLiteral) return;
  PageTitle = title;
  titleLiteral = title;
}

void SetPageTitle(const Text& title) {
  PageTitle = title;
  titleLiteral = 0;
}

void SetColumnHeads(const char* left, const char* middle, const char* right) {
  // Most cycles: the heads the page had the cycle before.
  if (left == headLiterals[0] && middle == headLiterals[1] && right == headLiterals[2]) return;
  const char* heads[3] = {left, middle, right};
  for (uint8_t i = 0; i < 3; ++i) {
    if (heads[i] == headLiterals[i]) continue;
    ColumnHeads[i] = heads[i];
    headLiterals[i] = heads[i];
  }
}

void SetStandardColumnHeads() { SetColumnHeads("Erklärung / Bedeutung:", "Ergebnis:", "Quelle:"); }

void SetRow(uint8_t row, const Text& label, const Text& result, const Text& source) {
  if (row < 1 || row > kResultRows) return;
  readingRows = 0;
  FieldState* f = &table.field[(row - 1) * 3];
  CellImage* run = &table.runs[(row - 1) * 3];
  f[0].literal = f[1].literal = f[2].literal = 0;
  const Text* texts[3] = {&label, &result, &source};
  for (uint8_t c = 0; c < 3; ++c) StoreText(f[c], run[c], *texts[c]);
}

namespace {

// A row from literals: f and run are its first field's.
__attribute__((always_inline)) inline void StoreRow(FieldState* f, CellImage* run, const char* label, const Text& result,
                                                    const char* source) {
  StoreLiteral(f[0], run[0], label);
  f[1].literal = 0;
  StoreField(f[1], run[1], result.ch, result.len);
  StoreLiteral(f[2], run[2], source);
}

// A row of three literals: f and run are its first field's.
__attribute__((always_inline)) inline void StoreNamedRow(FieldState* f, CellImage* run, const char* label,
                                                         const char* name, const char* source) {
  StoreLiteral(f[0], run[0], label);
  StoreLiteral(f[1], run[1], name);
  StoreLiteral(f[2], run[2], source);
}

void ClearRow(FieldState* f) { *f[0].text = *f[1].text = *f[2].text = 0; }

}  // namespace

void SetRow(uint8_t row, const Text& label, const Text& result, const char* source) {
  if (row < 1 || row > kResultRows) return;
  readingRows = 0;
  FieldState* f = &table.field[(row - 1) * 3];
  CellImage* run = &table.runs[(row - 1) * 3];
  f[0].literal = f[1].literal = 0;
  StoreText(f[0], run[0], label);
  StoreText(f[1], run[1], result);
  StoreLiteral(f[2], run[2], source);
}

void SetRow(uint8_t row, const char* label, const Text& result, const char* source) {
  if (row < 1 || row > kResultRows) return;
  readingRows = 0;
  StoreRow(&table.field[(row - 1) * 3], &table.runs[(row - 1) * 3], label, result, source);
}

void SetNamedRow(uint8_t row, const char* label, const char* name, const char* source) {
  if (row < 1 || row > kResultRows) return;
  readingRows = 0;
  StoreNamedRow(&table.field[(row - 1) * 3], &table.runs[(row - 1) * 3], label, name, source);
}

void FillPageRows(const PageRow* rows, uint8_t count, uint8_t resultWidth, const char* (*sourceOf)()) {
  SetStandardColumnHeads();
  readingRows = 0;
  if (count > kResultRows) count = kResultRows;
  FieldState* f = table.field;
  CellImage* run = table.runs;
  // Each row is stored whole or cleared, and the rows behind the last
  // cleared: the table holds nothing of another page.
  for (const PageRow* end = rows + count; rows != end; ++rows, f += 3, run += 3) {
    const PageRow& r = *rows;
    if (!r.result && !r.name) {
      ClearRow(f);
      continue;
    }
    if (TestMode) ShowTestStatus(static_cast<uint8_t>((f - table.field) / 3 + 1));
    const char* source = r.source;
    if (!r.result) {
      // A name stands as it is: it carries its own blanks.
      const char* name = r.name();
      StoreNamedRow(f, run, r.label, name, source || !sourceOf ? source : sourceOf());
      continue;
    }
    Text result = r.result();
    if (result.len < resultWidth) {
      // PadRight in place: blanks up to the width.
      __builtin_memset(result.ch + result.len, ' ', resultWidth - result.len);
      result.len = resultWidth;
    }
    StoreRow(f, run, r.label, result, source || !sourceOf ? source : sourceOf());
  }
  for (FieldState* last = table.field + kFields; f != last; f += 3) ClearRow(f);
}

void FillReadingRows(const ReadingRow* rows, uint8_t count) {
  SetStandardColumnHeads();
  if (count > kResultRows) count = kResultRows;
  // The texts are this table's own only if nothing else was stored since.
  bool own = readingRows == rows;
  readingRows = 0;
  for (uint8_t i = 0; i < kResultRows; ++i) {
    if (i >= count || !rows[i].reading) {
      ClearRow(&table.field[i * 3]);
      continue;
    }
    const ReadingRow& r = rows[i];
    if (TestMode) ShowTestStatus(static_cast<uint8_t>(i + 1));
    uint32_t reading = r.reading();
    if (own && reading == readings[i]) continue;
    readings[i] = reading;
    SetRow(static_cast<uint8_t>(i + 1), r.label, r.format(reading), r.source);
  }
  readingRows = rows;
}
