#include "frame/page_table.h"

#include "frame/info_screen.h"
#include "frame/state.h"
#include "pages/hardware_configuration.h"
#include "pages/cmos_page.h"
#include "pages/memory_page.h"
#include "pages/special_keys_page.h"
#include "pages/status_pages.h"
#include "pages/video_page.h"
#include "pages/processor_page.h"
#include "pages/vesa_page.h"
#include "pages/operating_system.h"
#include "pages/port_pages.h"
#include "pages/device_drivers_page.h"
#include "pages/diskette_page.h"
#include "pages/drives_page.h"
#include "pages/memory_blocks_page.h"
#include "pages/mouse_page.h"
#include "pages/resident_page.h"
#include "pages/key_buffer_page.h"
#include "pages/country_page.h"
#include "tools/interrupt_call.h"
#include "tools/memory_dump.h"

namespace {

const PageExtras kDumpViewer = {"S P E I C H E R  -  D U M P", 0, 0, 0};
const PageExtras kInterruptCall = {"D I R E K T E R   I N T E R R U P T - A U F R U F", 0, 0, 0};
const PageExtras kKeyBuffer = {0, ShowKeyBuffer, 0, 0};
const PageExtras kMouse = {0, 0, OpenMousePage, CloseMousePage};
const PageExtras kDrives = {0, 0, OpenDrivesPage, 0};

const PageEntry kPageTable[] = {
    // key, routine, extras
    {'A', HardwareConfigurationPage, 0},
    {'B', CmosPage, 0},
    {'C', DisketteDrivesPage, 0},
    {'D', VideoPage, 0},
    {'E', PortAddressPage, 0},
    {'F', PortTimeoutPage, 0},
    {'G', PrinterStatusPage, 0},
    {'H', SerialStatusPage, 0},
    {'I', MemoryPage, 0},
    {'J', MemoryDumpViewer, &kDumpViewer},
    {'K', OperatingSystemPage, 0},
    {'L', ResidentProgramsPage, 0},
    {'M', CountrySettingsPage, 0},
    {'N', SpecialKeysPage, 0},
    {'O', KeyBufferPage, &kKeyBuffer},
    {'P', InterruptCallTool, &kInterruptCall},
    {'Q', MousePage, &kMouse},
    {' ', ShowInformation, 0},
    // The extended pages, after all others: /X opens them, the report
    // writes them last.
    {'R', ProcessorPage, 0, true},
    {'S', MemoryBlocksPage, 0, true},
    {'T', DrivesPage, &kDrives, true},
    {'U', DeviceDriversPage, 0, true},
    {'V', VesaPage, 0, true},
};
const uint8_t kEntries = sizeof kPageTable / sizeof kPageTable[0];

// The entries the mode allows: the first ones, or all with /X.
uint8_t AllowedEntries() {
  if (ExtendedMode) return kEntries;
  uint8_t n = 0;
  while (n < kEntries && !kPageTable[n].extended) ++n;
  return n;
}

}  // namespace

const PageEntry* FindPage(uint8_t key) {
  for (uint8_t i = 0, n = AllowedEntries(); i < n; ++i)
    if (kPageTable[i].key == key) return &kPageTable[i];
  return 0;
}

const PageEntry* PageAt(uint8_t index) { return index < AllowedEntries() ? &kPageTable[index] : 0; }
