#include "pages/resident_page.h"

#include "frame/state.h"
#include "probes/memory_managers.h"
#include "pages/row_texts.h"
#include "probes/resident.h"
#include "screen/page_frame.h"

namespace {

struct ResidentRow {
  const char* label;
  uint16_t minimumDos;      // the function exists from this DOS version on
  const char* versionText;  // shown below it, instead of calling the probe
  bool (*probe)();
};

const ResidentRow kRows[kResultRows] = {
    {"print:", 310, "(ab DOS V 3.1)", PrintInstalled},
    {"assign:", 300, "(ab DOS V 3.0)", AssignInstalled},
    {"share:", 300, "(ab DOS V 3.0)", ShareInstalled},
    {"nlsfunc:", 330, "(ab DOS V 3.3)", NlsfuncInstalled},
    {"keyboard:", 330, "(ab DOS V 3.3)", KeyboardInstalled},
    {"doskey:", 500, "(ab DOS V 5.0)", DoskeyInstalled},
    {"graftabl:", 330, "(ab DOS V 3.3)", GraftablInstalled},
    {"append:", 330, "(ab DOS V 3.3)", AppendInstalled},
    {"ansi.sys:", 400, "(ab DOS V 4.0)", AnsiSysInstalled},
    {"display.sys:", 330, "(ab DOS V 3.3)", DisplaySysInstalled},
    {"DOS-Shell:", 500, "(ab DOS V 5.0)", DosShellActive},
    {"XMS-Treiber:", 401, "(ab DOS V 4.01)", XmsInstalled},
    {"CD-ROM Treiber:", 400, "(ab DOS V 4.0)", CdRomInstalled},
    {"Netzwerk-Treiber:", 330, "(ab DOS V 3.3)", NetworkInstalled},
    {"Novell Netware:", 330, "(ab DOS V 3.3)", NetWareInstalled},
};

}  // namespace

void ResidentProgramsPage() {
  // Every row is stored on every cycle: nothing to clear first.
  SetStandardColumnHeads();
  for (uint8_t i = 0; i < kResultRows; ++i) {
    uint8_t row = static_cast<uint8_t>(i + 1);
    if (TestMode) ShowTestStatus(row);
    const ResidentRow& r = kRows[i];
    const char* name = DosVersion < r.minimumDos ? r.versionText : ActiveName(r.probe());
    SetNamedRow(row, r.label, name, "Interrupt 2Fh");
  }
  SetPageTitle("B E T R I E B S S Y S T E M   P R O G R A M M E");
}
