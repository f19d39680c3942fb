// Page C: the diskette controller, DOS's diskette parameter table and the
// BIOS media state bytes, in the chosen number base.
#pragma once

void DisketteDrivesPage();
