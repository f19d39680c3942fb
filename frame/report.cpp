#include "frame/report.h"

#include "frame/exit.h"
#include "frame/page_table.h"
#include "frame/state.h"
#include "probes/machine.h"
#include "screen/page_frame.h"
#include "screen/format.h"
#include "screen/text_basics.h"

bool ReportMode = false;

namespace {

const uint8_t kLineWidth = 80;  // as wide as the screen the pages are made for
const uint8_t kStandardOutput = 1, kStandardError = 2;

// Writes n characters at a 1-based column over what the line holds, as the
// screen would show them; nothing goes past the last column.
void Place(Text& line, uint8_t column, const uint8_t* p, uint8_t n) {
  while (line.len + 1 < column) line.Append(' ');
  for (uint8_t i = 0; i < n; ++i) {
    unsigned at = column - 1u + i;
    if (at >= kLineWidth) break;
    if (at < line.len) line.ch[at] = p[i];
    else line.Append(p[i]);
  }
}
template <unsigned Cap>
void Place(Text& line, uint8_t column, const ShortText<Cap>& t) {
  Place(line, column, t.ch, t.len);
}

void Out(const Text& line) {
  if (WriteHandleLine(kStandardOutput, TrimTrailing(line))) {
    CheckBreak();
    return;
  }
  WriteHandleLine(kStandardError, "VELKOR: Der Bericht konnte nicht geschrieben werden.");
  Terminate(1);
}

// The page as the frame and the table would draw it: the title centred,
// the heads and the fields at their columns.
void WritePage() {
  Text line;
  Place(line, static_cast<uint8_t>(40 - PageTitle.len / 2), PageTitle);
  Out(line);
  static const uint8_t kColumns[3] = {5, 35, 60};
  line.Clear();
  for (int i = 0; i < 3; ++i) Place(line, kColumns[i], ColumnHeads[i]);
  Out(line);
  uint8_t last = 0;
  for (uint8_t i = 1; i <= kResultRows; ++i) {
    const ResultRow& r = ResultTable[i];
    if (r.Label.len || r.Result.len || r.Source.len) last = i;
  }
  for (uint8_t i = 1; i <= last; ++i) {
    const ResultRow& r = ResultTable[i];
    line.Clear();
    Place(line, kColumns[0], r.Label);
    Place(line, kColumns[1], r.Result);
    Place(line, kColumns[2], r.Source);
    Out(line);
  }
}

// Out of line, so its texts are off the stack before the pages run.
__attribute__((noinline)) void WriteHeader() {
  Text header("VELKOR V 2.02 - Bericht vom ");
  header.Append(DateText());
  header.Append(", ");
  header.Append(TimeText());
  header.Append(" Uhr");
  Out(header);
}

}  // namespace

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

void RunReport() {
  TestMode = false;  // the trace would draw on the screen and wait
  WriteHeader();
  for (uint8_t i = 0;; ++i) {
    const PageEntry* page = PageAt(i);
    if (!page) break;
    if (page->IsTool() || page->key == ' ' || (page->key == 'B' && !IsAtClass)) continue;
    PCode = page->key;
    if (page->opening) page->opening();
    page->routine();
    if (page->closing) page->closing();
    Out(Text());
    WritePage();
  }
  Terminate(0);
}
