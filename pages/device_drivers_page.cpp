#include "pages/device_drivers_page.h"

#include "frame/state.h"
#include "pages/list_rows.h"
#include "probes/dos_chains.h"
#include "screen/page_frame.h"

namespace {

void Address(ListRow& r, FarAddress a) {
  r.Hex(1, a.segment);
  r.Add(1, ":");
  r.Hex(1, a.offset);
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
    ListRow& r = NewListRow();
    // A character device by its name, up to the blanks behind it; a block
    // device by its units.
    if (d.attribute & 0x8000) {
      uint8_t n = 8;
      while (n > 0 && d.name[n - 1] == ' ') --n;
      r.Add(0, d.name, n);
    } else {
      r.Add(0, "Block, ");
      r.Decimal(0, d.name[0], " Einh.");
    }
    while (r.field[0].len < 15) r.field[0].Append(' ');
    r.Hex(0, d.attribute);
    Address(r, d.header);
    OwnerName owner = DriverOwnerName(d.header);
    r.Add(2, owner.ch, owner.len);
    r.Put(row);
  }
  uint16_t drivers = entry;
  ChainFaultRow(entry, w.end, w.next, true);
  FinishList(entry, "Treiber: ", drivers, "DOS-Funktion 52h");
  SetPageTitle("G E R Ä T E T R E I B E R");
}
