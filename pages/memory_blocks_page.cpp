#include "pages/memory_blocks_page.h"

#include "frame/state.h"
#include "pages/list_rows.h"
#include "pages/row_texts.h"
#include "probes/dos_chains.h"
#include "screen/format.h"
#include "screen/page_frame.h"
#include "screen/text_basics.h"

namespace {

const char* const kKindNames[] = {"frei", "Programm", "Umgebung", "Daten", "DOS-Daten", "DOS-Code", "System"};

}  // namespace

void MemoryBlocksPage() {
  SetColumnHeads("Segment, Besitzer:", "Größe:", "Art:");
  MemoryWalk w;
  StartMemoryWalk(w);
  MemoryBlock b;
  uint16_t entry = 0;
  while (NextMemoryBlock(w, b)) {
    uint8_t row = ListRowOf(entry++);
    if (!row) continue;
    if (TestMode) ShowTestStatus(row);
    Text label = SegmentText(b.segment);
    label.Append("  ");
    OwnerName owner = OwnerNameOf(b);
    label.Append(owner.ch, owner.len);
    if (!owner.len) label.Append("PSP " + SegmentText(b.owner));  // a program whose name is not to be read
    Text size = DecimalRight(static_cast<uint32_t>(b.size) << 4, 7);
    size.Append(" Byte");
    Text kind(kKindNames[b.kind]);
    if (b.upper) kind.Append(" (UMB)");
    SetListRow(row, label, size, kind);
  }
  uint16_t blocks = entry;
  if (w.end != kChainWhole) {
    uint8_t row = ListRowOf(entry++);
    if (row) SetListRow(row, "Kette gestört bei " + SegmentText(w.at), Text(), ChainFaultText(w.end));
  }
  FinishList(entry, CountText(blocks, "Blöcke"), "DOS-Funktion 52h");
  SetPageTitle("S P E I C H E R  -  B L Ö C K E");
}
