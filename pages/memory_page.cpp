#include "pages/memory_page.h"

#include "frame/state.h"
#include "probes/bios.h"
#include "probes/dos_services.h"
#include "probes/machine.h"
#include "probes/memory_managers.h"
#include "screen/format.h"
#include "screen/page_frame.h"
#include "screen/text_basics.h"

int16_t BaseMemorySize() { return static_cast<int16_t>(PeekWord(0x0000, 0x0413)); }

int16_t BiosMemorySize() {
  return static_cast<int16_t>(CallWithAx(0x12, 0).ax);
}

namespace {

const char kUndetermined[] = "(nicht ermittelbar)";
const char kAtOnly[] = "   (nur bei AT)";

// Decimal, right-aligned in 6, whatever DisplayBase is; built in one text.
void AppendKilobytes(Text& t) {
  PadLeftInPlace(t, ' ', 6);
  t.Append(" Kilobyte");
}
Text Kilobytes(int32_t v) {
  Text t = SignedText(v);
  AppendKilobytes(t);
  return t;
}
Text KilobytesOf(uint32_t v) {
  Text t = DecimalText(v);
  AppendKilobytes(t);
  return t;
}

// Every call of a manager's interrupt tests its vector again first, and the
// manager's name behind it: a BIOS points unused vectors at a bare IRET,
// which would read as a manager with no memory.
bool EmsPresent() { return !GetVector(0x67).IsNull() && EmsDriverNamed(); }

const char* StrategyName() {
  static const char* const kNames[] = {"   first fit", "   best fit", "   last fit"};
  uint16_t strategy = AllocationStrategy();
  return strategy < 3 ? kNames[strategy] : "   (unbekannt)";
}

Text EmsVersionText(uint8_t version) {
  if (version == 0) return "  0.00";
  Text t("   ");
  t.Append(HexByte(version));
  t.Insert(5, '.');
  return t;
}

Text BaseValue() { return Kilobytes(BaseMemorySize()); }
Text BiosValue() { return Kilobytes(BiosMemorySize()); }
Text FreeValue() { return Kilobytes(FreeDosMemory()); }
Text EmsTotalValue() { return EmsPresent() ? KilobytesOf(EmsTotalMemory()) : Text(kUndetermined); }
Text EmsFreeValue() { return EmsPresent() ? KilobytesOf(EmsFreeMemory()) : Text(kUndetermined); }
Text EmsVersionValue() { return EmsPresent() ? EmsVersionText(EmsVersion()) : Text(kUndetermined); }

const char* XmsName() {
  if (!IsAtClass) return kAtOnly;
  return XmsInstalled() ? "    JA" : "  NEIN";
}

Text ExtendedValue() {
  if (!IsAtClass) return kAtOnly;
  if (GetVector(0x15).IsNull()) return kUndetermined;
  return KilobytesOf(ExtendedMemoryFree());
}

Text VideoRamValue() {
  uint16_t kb = VideoRamSize();
  Text t("   ");
  t.Append(DecimalText(kb));
  t.Append(" KB");
  if (kb == 256) t.Append(" (oder mehr)");
  return t;
}

Text ScreenBufferValue() {
  Text t("  ");
  t.Append(DecimalText(ScreenBufferSize()));
  t.Append(" Byte");
  return t;
}

typedef Text (*RowValue)();

const char kEms[] = "Interrupt 67h";

// Rows 1 to 15; the step of each row is its number.
// A row without a result function is empty and takes no test step.
const PageRow kRows[kResultRows] = {
    {"Hauptspeicher gesamt:", BaseValue, "0000h:0413h Word"},
    {"Hauptspeicher gesamt:", BiosValue, "Interrupt 12h"},
    {"Hauptspeicher frei:", FreeValue, "DOS-Funktion 48h"},
    {"Allocation-Strategie:", 0, "DOS-Funktion 58h", StrategyName},
    {"", 0, ""},
    {"Expanded Memory:", EmsTotalValue, kEms},
    {"Expanded Memory frei:", EmsFreeValue, kEms},
    {"EMM-Treiber Version:", EmsVersionValue, kEms},
    {"", 0, ""},
    {"XMS-Treiber installiert:", 0, "DOS-Funktion 2Fh", XmsName},
    {"Extended Memory frei:", ExtendedValue, "Interrupt 15h"},
    {"", 0, ""},
    {"RAM auf der Grafikkarte:", VideoRamValue, "0000h:0487h Byte"},
    {"RAM-Größe pro Bildschirm:", ScreenBufferValue, "0000h:044Ch Word"},
    {"", 0, ""},
};

}  // namespace

void MemoryPage() {
  FillPageRows(kRows, kResultRows);
  SetPageTitle("S P E I C H E R  -  A U S W E R T U N G");
}
