#include "pages/device_drivers_page.h"

#include "frame/state.h"
#include "pages/list_rows.h"
#include "probes/dos_chains.h"
#include "screen/format.h"
#include "screen/page_frame.h"
#include "screen/text_basics.h"

namespace {

// A character device by its name (up to the blanks behind it), a block
// device by its units.
Text DriverName(const DeviceDriver& d) {
  if (!(d.attribute & 0x8000)) {
    Text t("Block, ");
    t.Append(DecimalText(d.name[0], " Einh."));
    return t;
  }
  Text t;
  t.Append(d.name, 8);
  return TrimTrailing(t);
}

}  // namespace

void DeviceDriversPage() {
  SetColumnHeads("Name, Attribut:", "Adresse:", "Speicher von:");
  DeviceWalk w;
  StartDeviceWalk(w);
  DeviceDriver d;
  uint16_t entry = 0;
  while (NextDeviceDriver(w, d)) {
    uint8_t row = ListRowOf(entry++);
    if (!row) continue;
    if (TestMode) ShowTestStatus(row);
    Text label = PadRight(DriverName(d), ' ', 15);
    label.Append(HexWord(d.attribute));
    label.Append('h');
    Text where = SegmentText(d.header.segment);
    where.Append(':');
    where.Append(SegmentText(d.header.offset));
    OwnerName owner = DriverOwnerName(d.header);
    Text by;
    by.Append(owner.ch, owner.len);
    SetListRow(row, label, where, by);
  }
  uint16_t drivers = entry;
  if (w.end != kChainWhole) {
    uint8_t row = ListRowOf(entry++);
    Text at = SegmentText(w.next.segment);
    at.Append(':');
    at.Append(SegmentText(w.next.offset));
    if (row) SetListRow(row, "Kette gestört bei", at, ChainFaultText(w.end));
  }
  FinishList(entry, CountText(drivers, "Treiber"), "DOS-Funktion 52h");
  SetPageTitle("G E R Ä T E T R E I B E R");
}
