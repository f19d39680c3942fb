#include "frame/page_table.h"

#include "frame/info_screen.h"
#include "pages/hardware_configuration.h"
#include "pages/cmos_page.h"
#include "pages/memory_page.h"
#include "pages/special_keys_page.h"
#include "pages/status_pages.h"
#include "pages/video_page.h"
#include "pages/operating_system.h"
#include "pages/port_pages.h"
#include "pages/diskette_page.h"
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
};

}  // namespace

const PageEntry* FindPage(uint8_t key) {
  for (const PageEntry& e : kPageTable)
    if (e.key == key && e.routine) return &e;
  return 0;
}

const PageEntry* PageAt(uint8_t index) {
  return index < sizeof kPageTable / sizeof kPageTable[0] ? &kPageTable[index] : 0;
}
