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

void SetListRow(uint8_t row, const Text& label, const Text& result, const Text& source) {
  SetRow(row, PadRight(label, ' ', 25), PadRight(result, ' ', 21), PadRight(source, ' ', 18));
}

Text CountText(uint16_t n, const char* noun) {
  Text t(noun);
  t.Append(": ");
  t.Append(DecimalText(n));
  return t;
}

void FinishList(uint16_t entries, const Text& summary, const char* source) {
  ListLength = entries;
  uint16_t last = entries > kListView ? static_cast<uint16_t>(entries - kListView) : 0;
  if (ListFirst > last) ListFirst = last;
  uint16_t shown = static_cast<uint16_t>(entries - ListFirst);
  if (shown > kListView) shown = kListView;
  for (uint8_t row = static_cast<uint8_t>(shown + 1); row <= kListView; ++row) SetListRow(row, Text(), Text(), Text());
  Text where("Zeilen ");
  if (shown) {
    where.Append(DecimalText(ListFirst + 1u));
    where.Append('-');
    where.Append(DecimalText(static_cast<uint32_t>(ListFirst) + shown));
    where.Append(" von ");
  }
  where.Append(DecimalText(entries));
  SetListRow(kListView + 1, where, summary, Text(source));
}

Text SegmentText(uint16_t segment) {
  Text t = HexWord(segment);
  t.Append('h');
  return t;
}

Text ChainFaultText(uint8_t end) {
  switch (end) {
    case kChainNoSignature: return "keine Kennung";
    case kChainPastMemory: return "über 1 MB hinaus";
    case kChainLoop: return "Schleife";
    default: return Text();
  }
}
