#include "frame/report.h"

#include "frame/exit.h"
#include "frame/page_table.h"
#include "frame/state.h"
#include "pages/list_rows.h"
#include "probes/machine.h"
#include "screen/page_frame.h"
#include "screen/format.h"
#include "screen/text_basics.h"

bool ReportMode = false;

namespace {

const uint8_t kLineWidth = 80;  // as wide as the screen the pages are made for
const uint8_t kStandardOutput = 1, kStandardError = 2;

// A line of the report: never wider than the screen.
typedef ShortText<kLineWidth> Line;

// Writes n characters at a 1-based column over what the line holds, as the
// screen would show them; nothing goes past the last column.
void Place(Line& line, uint8_t column, const uint8_t* p, uint8_t n) {
  while (line.len + 1 < column && line.len < kLineWidth) line.Append(' ');
  for (uint8_t i = 0; i < n; ++i) {
    unsigned at = column - 1u + i;
    if (at >= kLineWidth) break;
    if (at < line.len) line.ch[at] = p[i];
    else line.Append(p[i]);
  }
}
template <unsigned Cap>
void Place(Line& line, uint8_t column, const ShortText<Cap>& t) {
  Place(line, column, t.ch, t.len);
}

// Trailing blanks go; a low glyph at the end (an arrowhead) stays.
Text WithoutTrailingBlanks(const Text& t) {
  Text r(t);
  while (r.len > 0 && r.ch[r.len - 1] == ' ') --r.len;
  return r;
}

void Out(const Text& line) {
  if (WriteHandleLine(kStandardOutput, WithoutTrailingBlanks(line))) {
    CheckBreak();
    return;
  }
  WriteHandleLine(kStandardError, "VELKOR: Der Bericht konnte nicht geschrieben werden.");
  Terminate(1);
}

// The table's rows as the screen shows them, window rows 6 to 20; a live
// step of the page writes into them too (ReportPlace).
const uint8_t kFirstTableRow = 6;
Line rows[kResultRows];

const uint8_t kColumns[3] = {5, 35, 60};

// A row of the table as the screen shows it.
void PlaceRow(Line& line, const ResultRow& r) {
  line.Clear();
  Place(line, kColumns[0], r.Label);
  Place(line, kColumns[1], r.Result);
  Place(line, kColumns[2], r.Source);
}

// The page as the frame, the table and its live step would draw it: the
// title centred, the heads and the fields at their columns.
void WritePage(const PageEntry& page) {
  Line line;
  // The page's letter first, so a page named in a question can be found.
  line = "Seite ";
  line.Append(page.key);
  Place(line, static_cast<uint8_t>(40 - PageTitle.len / 2), PageTitle);
  Out(Text(line));
  line.Clear();
  for (int i = 0; i < 3; ++i) Place(line, kColumns[i], ColumnHeads[i]);
  Out(Text(line));
  for (uint8_t i = 1; i <= kResultRows; ++i) {
    PlaceRow(rows[i - 1], ResultTable[i]);
  }
  if (page.Live()) page.Live()();
  uint8_t last = 0;
  for (uint8_t i = 0; i < kResultRows; ++i)
    if (WithoutTrailingBlanks(Text(rows[i])).len) last = static_cast<uint8_t>(i + 1);
  if (ListLength <= kListView) {
    for (uint8_t i = 0; i < last; ++i) Out(Text(rows[i]));
    return;
  }
  // A list longer than a view: every entry, a view at a time (the page
  // fills its rows from ListFirst on, before it keeps ListFirst within the
  // list), and the row behind the list once at the end.
  for (uint8_t i = 0; i < kListView; ++i) Out(Text(rows[i]));
  for (uint16_t next = kListView; next < ListLength; next = static_cast<uint16_t>(next + kListView)) {
    ListFirst = next;
    page.routine();
    uint16_t left = static_cast<uint16_t>(ListLength - next);
    for (uint8_t i = 1; i <= kListView && i <= left; ++i) {
      PlaceRow(line, ResultTable[i]);
      Out(Text(line));
    }
  }
  // It says the whole list is here.
  PlaceRow(line, ResultTable[kListView + 1]);
  Text where = ListWhereText(0, ListLength, ListLength);
  Place(line, kColumns[0], PadRight(where, ' ', 25));
  Out(Text(line));
}

// Out of line, so its texts are off the stack before the pages run.
__attribute__((noinline)) void WriteHeader() {
  Text header("VELKOR V 2.02 - Bericht vom ");
  header.Append(DateText());
  header.Append(", ");
  header.Append(TimeText());
  header.Append(" Uhr");
  Out(header);
  const Text* line;
  for (uint8_t i = 0; (line = MachineLine(i)) != nullptr; ++i) Out(*line);
}

}  // namespace

void ReportPlace(uint8_t column, uint8_t windowRow, const uint8_t* p, uint8_t n) {
  if (windowRow < kFirstTableRow || windowRow >= kFirstTableRow + kResultRows) return;
  // The characters a console, a printer or TYPE would act on become blanks:
  // bell to return, a printer's SO, SI, DC1 to DC4, CAN and DEL, end of
  // file, escape. The other low codes are glyphs, the arrowheads among them.
  const uint32_t kActsOn = 0x0D1EFF81;  // one bit per code below 20h
  uint8_t plain[kLineWidth];
  if (n > sizeof plain) n = sizeof plain;
  for (uint8_t i = 0; i < n; ++i) {
    uint8_t c = p[i];
    bool acts = c < 0x20 ? (kActsOn >> c) & 1 : c == 0x7F;
    plain[i] = acts ? ' ' : c;
  }
  Place(rows[windowRow - kFirstTableRow], column, plain, n);
}

bool WriteHandleLine(uint16_t handle, const Text& line) {
  FarAddress buffer = ScratchArea();
  uint16_t n = 0;
  for (; n < line.len && n < kScratchSize - 2; ++n)
    PokeByte(buffer.segment, static_cast<uint16_t>(buffer.offset + n), line.ch[n]);
  PokeByte(buffer.segment, static_cast<uint16_t>(buffer.offset + n++), '\r');
  PokeByte(buffer.segment, static_cast<uint16_t>(buffer.offset + n++), '\n');
  Registers r = ZeroRegisters();
  r.ax = 0x4000;
  r.bx = handle;
  r.cx = n;
  r.ds = buffer.segment;
  r.dx = buffer.offset;
  CallDos(r);
  // A full disk takes fewer bytes without an error.
  return !r.Carry() && r.ax == n;
}

void ReportPass(bool write) {
  TestMode = false;  // the trace would draw on the screen and wait
  for (uint8_t i = 0;; ++i) {
    const PageEntry* page = PageAt(i);
    if (!page) break;
    if (page->IsTool() || page->key == ' ' || (page->key == 'B' && !IsAtClass)) continue;
    PCode = page->key;
    ListFirst = ListLength = 0;
    if (page->Opening()) page->Opening()();
    page->routine();
    if (page->Closing()) page->Closing()();
    if (!write) continue;
    Out(Text());
    WritePage(*page);
  }
}

void RunReport() {
  WriteHeader();
  ReportPass(true);
  Terminate(0);
}
