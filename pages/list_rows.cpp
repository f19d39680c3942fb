#include "pages/list_rows.h"

#include "frame/state.h"
#include "probes/dos_chains.h"
#include "screen/format.h"
#include "screen/page_frame.h"
#include "screen/text_basics.h"

uint8_t ListRowOf(uint16_t entry) {
  if (entry < ListFirst || entry - ListFirst >= kListView) return 0;
  return static_cast<uint8_t>(entry - ListFirst + 1);
}

namespace {
ListRow row;
}  // namespace

ListRow& NewListRow() {
  for (Text& f : row.field) f.Clear();
  return row;
}

void ListRow::Hex(uint8_t f, uint16_t v) {
  field[f].Append(HexWord(v));
  field[f].Append('h');
}

void ListRow::Decimal(uint8_t f, uint32_t v, const char* behind) { field[f].Append(DecimalText(v, behind)); }

void ListRow::Put(uint8_t row) {
  static const uint8_t kWidths[3] = {25, 21, 18};
  for (uint8_t f = 0; f < 3; ++f) {
    Text& t = field[f];
    if (t.len < kWidths[f]) {
      __builtin_memset(t.ch + t.len, ' ', kWidths[f] - t.len);
      t.len = kWidths[f];
    }
  }
  SetRow(row, field[0], field[1], field[2]);
}

void FinishList(uint16_t entries, const char* noun, uint16_t count, const char* source) {
  ListLength = entries;
  uint16_t last = entries > kListView ? static_cast<uint16_t>(entries - kListView) : 0;
  if (ListFirst > last) ListFirst = last;
  uint16_t shown = static_cast<uint16_t>(entries - ListFirst);
  if (shown > kListView) shown = kListView;
  for (uint8_t blank = static_cast<uint8_t>(shown + 1); blank <= kListView; ++blank) NewListRow().Put(blank);
  ListRow& r = NewListRow();
  r.field[0] = ListWhereText(ListFirst, shown, entries);
  r.Add(1, noun);
  r.Decimal(1, count, "");
  r.Add(2, source);
  r.Put(kListView + 1);
}

Text ListWhereText(uint16_t first, uint16_t shown, uint16_t entries) {
  Text where("Zeilen ");
  if (shown) {
    where.Append(DecimalText(first + 1u, "-"));
    where.Append(DecimalText(static_cast<uint32_t>(first) + shown, " von "));
  }
  where.Append(DecimalText(entries));
  return where;
}

void ChainFaultRow(uint16_t& entry, uint8_t end, FarAddress at, bool wholeAddress) {
  static const char* const kNames[] = {"keine Kennung", "über 1 MB hinaus", "Schleife"};
  if (end < kChainNoSignature) return;
  uint8_t shown = ListRowOf(entry++);
  if (!shown) return;
  ListRow& r = NewListRow();
  r.Add(0, "Kette gestört bei");
  r.Hex(1, at.segment);
  if (wholeAddress) {
    r.Add(1, ":");
    r.Hex(1, at.offset);
  }
  r.Add(2, kNames[end - kChainNoSignature]);
  r.Put(shown);
}
