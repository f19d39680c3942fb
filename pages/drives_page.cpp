#include "pages/drives_page.h"

#include "frame/state.h"
#include "pages/list_rows.h"
#include "pages/row_texts.h"
#include "probes/drives.h"
#include "screen/format.h"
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

Text SizeText(uint32_t kb) {
  if (kb < 10000000u) return DecimalText(kb, " Kilobyte");
  return DecimalText(kb >> 10, " Megabyte");
}

Text Geometry(const FixedDisk& d) {
  Text t = DecimalText(d.cylinders, " / ");
  t.Append(DecimalText(d.heads, " / "));
  t.Append(DecimalText(d.sectors));
  return t;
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
    if (readSizes && SizedKind(kind)) space = DriveSpaceOf(drive);
    uint8_t row = ListRowOf(entry++);
    if (!row) continue;
    if (TestMode) ShowTestStatus(row);
    Text label;
    label.Append(static_cast<uint8_t>('A' + drive));
    label.Append(":  ");
    label.Append(kKindNames[kind]);
    Text size, free;
    if (SizedKind(kind)) {
      if (space.state == kSpaceNotReady) {
        size = "nicht bereit";
      } else {
        size = SizeText(space.totalKb);
        free = SizeText(space.freeKb);
      }
    }
    SetListRow(row, label, size, free);
  }
  uint8_t disks = BiosFixedDiskCount();
  uint8_t row = ListRowOf(entry++);
  if (row) SetListRow(row, disks ? "BIOS-Festplatten:" : "BIOS-Festplatten: keine", disks ? "Zyl. / Köpfe / Sekt." : "",
                      disks ? "Größe:" : "");
  for (uint8_t i = 0; i < disks; ++i) {
    FixedDisk d;
    if (!FixedDiskOf(i, d)) continue;
    row = ListRowOf(entry++);
    if (!row) continue;
    Text label("  Platte ");
    label.Append(HexByte(static_cast<uint8_t>(0x80 + i)));
    label.Append(d.enhanced ? "h (EDD)" : "h");
    SetListRow(row, label, Geometry(d), DecimalText(d.megabytes, " Megabyte"));
  }
  Text summary = CountText(drives, "Laufwerke");
  FinishList(entry, summary, DosVersion >= 300 ? "DOS, Interrupt 13h" : "(ab DOS V 3.0)");
  SetPageTitle("L A U F W E R K E");
}
