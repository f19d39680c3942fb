// Page L, the resident programs: fifteen installation checks on the
// multiplex interrupt, each "aktiv" or "nicht aktiv", or the DOS version a
// function needs where DOS is older.
#include "bench/calib/calib.h"

namespace calib {
namespace {

// What an installed program leaves in AL; CD-ROM's check reads BX.
enum Installed : uint8_t { kAlIsFF, kAlIsZero, kAlNotZero, kAlIs80, kBxNotZero };

struct Check {
  const char* label;
  uint16_t minimumDos;
  const char* versionText;
  uint16_t ax;
  Installed installed;
};
const Check kChecks[15] = {
    {"print:", 310, "(ab DOS V 3.1)", 0x0100, kAlIsFF},
    {"assign:", 300, "(ab DOS V 3.0)", 0x0600, kAlIsFF},
    {"share:", 300, "(ab DOS V 3.0)", 0x1000, kAlIsFF},
    {"nlsfunc:", 330, "(ab DOS V 3.3)", 0x1400, kAlIsFF},
    {"keyboard:", 330, "(ab DOS V 3.3)", 0xAD80, kAlIsFF},
    {"doskey:", 500, "(ab DOS V 5.0)", 0x4800, kAlNotZero},
    {"graftabl:", 330, "(ab DOS V 3.3)", 0xB000, kAlIsFF},
    {"append:", 330, "(ab DOS V 3.3)", 0xB700, kAlIsFF},
    {"ansi.sys:", 400, "(ab DOS V 4.0)", 0x1A00, kAlIsFF},
    {"display.sys:", 330, "(ab DOS V 3.3)", 0xAD00, kAlIsFF},
    {"DOS-Shell:", 500, "(ab DOS V 5.0)", 0x4680, kAlIsZero},
    {"XMS-Treiber:", 401, "(ab DOS V 4.01)", 0x4300, kAlIs80},
    {"CD-ROM Treiber:", 400, "(ab DOS V 4.0)", 0x1500, kBxNotZero},
    {"Netzwerk-Treiber:", 330, "(ab DOS V 3.3)", 0xB800, kAlNotZero},
    {"Novell Netware:", 330, "(ab DOS V 3.3)", 0x7A00, kAlIsFF},
};

struct PageL {
  Cells label[15], result[15], source;  // result: the version text where DOS is older
  Cells active, inactive;
  bool asks[15];                        // DOS is new enough for the check
} l;

void Open() {
  for (uint8_t i = 0; i < 15; ++i) {
    Make(l.label[i], kChecks[i].label, high);
    Make(l.result[i], kChecks[i].versionText, high);
    l.asks[i] = dosVersion >= kChecks[i].minimumDos;
  }
  Make(l.source, "Interrupt 2Fh", high);
  Make(l.active, "aktiv      ", high);
  Make(l.inactive, "nicht aktiv      ", high);
  Frame("B E T R I E B S S Y S T E M   P R O G R A M M E", true, 36, "<Escape>");
}

bool Installed(uint8_t i) {
  Answer r = Int<0x2F>(kChecks[i].ax);
  uint8_t al = static_cast<uint8_t>(r.ax);
  switch (kChecks[i].installed) {
    case kAlIsFF: return al == 0xFF;
    case kAlIsZero: return al == 0x00;
    case kAlNotZero: return al != 0x00;
    case kAlIs80: return al == 0x80;
    default: return r.bx != 0;
  }
}

void Cycle() {
  for (uint8_t i = 0; i < 15; ++i) {
    const Cells* result = &l.result[i];
    if (l.asks[i]) result = Installed(i) ? &l.active : &l.inactive;
    Row(static_cast<uint8_t>(i + 1), l.label[i], *result, l.source);
  }
}

}  // namespace

extern const Page kPageL = {'L', Open, Cycle, 0};

}  // namespace calib
