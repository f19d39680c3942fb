#include "pages/drives_page.h"

#include "frame/state.h"
#include "pages/list_rows.h"
#include "probes/drives.h"
#include "screen/page_frame.h"
#include "screen/text_basics.h"

namespace {

const char* const kKindNames[] = {"", "Diskette", "Festplatte", "Wechselplatte", "Netzwerk",
                                  "CD-ROM", "SUBST", "JOIN", "(unbekannt)"};

// The sizes are read when the page opens and then every 5 seconds (91
// ticks), so a network drive is not asked on every cycle.
const uint32_t kSizeTicks = 91;
DriveSpace spaces[26];
uint32_t readAt = 0;
bool sizesRead = false;

void Size(ListRow& r, uint8_t f, uint32_t kb) {
  if (kb < 10000000u) r.Decimal(f, kb, " Kilobyte");
  else r.Decimal(f, kb >> 10, " Megabyte");
}

}  // namespace

void OpenDrivesPage() { sizesRead = false; }

void DrivesPage() {
  SetColumnHeads("Laufwerk, Art:", "Größe:", "frei:");
  uint32_t now = TimerTicks();
  bool readSizes = !sizesRead || now - readAt >= kSizeTicks;
  if (readSizes) {
    sizesRead = true;
    readAt = now;
  }
  uint16_t entry = 0, drives = 0;
  uint8_t letters = DosVersion >= 300 ? DriveLetterCount() : 0;
  for (uint8_t drive = 0; drive < letters; ++drive) {
    uint8_t kind = DriveKindOf(drive);
    if (kind == kDriveAbsent) continue;
    ++drives;
    DriveSpace& space = spaces[drive];
    bool sized = SizedKind(kind);
    if (readSizes && sized) space = DriveSpaceOf(drive);
    uint8_t row = ListRowOf(entry++);
    if (!row) continue;
    if (TestMode) ShowTestStatus(row);
    ListRow& r = NewListRow();
    r.field[0].Append(static_cast<uint8_t>('A' + drive));
    r.Add(0, ":  ");
    r.Add(0, kKindNames[kind]);
    if (sized && space.state == kSpaceNotReady) {
      r.Add(1, "nicht bereit");
    } else if (sized) {
      Size(r, 1, space.totalKb);
      Size(r, 2, space.freeKb);
    }
    r.Put(row);
  }
  uint8_t disks = BiosFixedDiskCount();
  uint8_t row = ListRowOf(entry++);
  ListRow& heads = NewListRow();
  heads.Add(0, "BIOS-Festplatten:");
  if (disks) {
    heads.Add(1, "Zyl. / Köpfe / Sekt.");
    heads.Add(2, "Größe:");
  } else {
    heads.Add(0, " keine");
  }
  if (row) heads.Put(row);
  for (uint8_t i = 0; i < disks; ++i) {
    FixedDisk d;
    if (!FixedDiskOf(i, d)) continue;
    row = ListRowOf(entry++);
    if (!row) continue;
    ListRow& r = NewListRow();
    r.Add(0, "  Platte ");
    r.Hex(0, static_cast<uint16_t>(0x80 + i));
    r.field[0].Delete(10, 2);  // the unit's two digits: "80h"
    if (d.enhanced) r.Add(0, " (EDD)");
    r.Decimal(1, d.cylinders, " / ");
    r.Decimal(1, d.heads, " / ");
    r.Decimal(1, d.sectors, "");
    r.Decimal(2, d.megabytes, " Megabyte");
    r.Put(row);
  }
  FinishList(entry, "Laufwerke: ", drives, DosVersion >= 300 ? "DOS, Interrupt 13h" : "(ab DOS V 3.0)");
  SetPageTitle("L A U F W E R K E");
}
