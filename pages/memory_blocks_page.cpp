#include "pages/memory_blocks_page.h"

#include "frame/state.h"
#include "pages/list_rows.h"
#include "probes/dos_chains.h"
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
    ListRow& r = NewListRow();
    r.Hex(0, b.segment);
    r.Add(0, "  ");
    OwnerName owner = OwnerNameOf(b);
    r.Add(0, owner.ch, owner.len);
    if (!owner.len) {  // a program whose name is not to be read: its PSP
      r.Add(0, "PSP ");
      r.Hex(0, b.owner);
    }
    r.Decimal(1, static_cast<uint32_t>(b.size) << 4, " Byte");
    PadLeftInPlace(r.field[1], ' ', 12);
    r.Add(2, kKindNames[b.kind]);
    if (b.upper) r.Add(2, " (UMB)");
    r.Put(row);
  }
  uint16_t blocks = entry;
  FarAddress at = {w.at, 0};
  ChainFaultRow(entry, w.end, at, false);
  FinishList(entry, "Blöcke: ", blocks, "DOS-Funktion 52h");
  SetPageTitle("S P E I C H E R  -  B L Ö C K E");
}
