// Page T: DOS's drive letters with their kinds and sizes, then the BIOS's
// fixed disks.
#pragma once

void DrivesPage();
// The page's opening: the sizes are read at its first cycle.
void OpenDrivesPage();
