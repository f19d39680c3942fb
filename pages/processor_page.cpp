#include "pages/processor_page.h"

#include "frame/state.h"
#include "pages/row_texts.h"
#include "probes/processor.h"
#include "screen/format.h"
#include "screen/page_frame.h"
#include "screen/text_basics.h"

namespace {

const uint8_t kResultWidth = 21;  // the Result field of a row
const char kAbsent[] = "(nicht vorhanden)";

// The two rows whose source depends on what was found name it here.
const char* rowSource;

Text ClassRow() {
  rowSource = HasCpuid() ? "ID-Flag" : ProcessorClass() >= kCpu80286 ? "Flag-Test" : "Befehlstests";
  return ProcessorClassName();
}
Text VendorRow() {
  Text t = CpuVendor();  // built in place, not copied
  if (t.Empty()) t = kAbsent;
  return t;
}

// Family, model and stepping in the number base without their leading
// zeros, the extended fields added where the family says so.
Text SignatureRow() {
  uint32_t s = CpuSignature();
  if (!s) return kAbsent;
  uint16_t parts[3] = {static_cast<uint16_t>((s >> 8) & 0x0F), static_cast<uint16_t>((s >> 4) & 0x0F),
                       static_cast<uint16_t>(s & 0x0F)};
  if (parts[0] == 0x0F) parts[0] = static_cast<uint16_t>(parts[0] + ((s >> 20) & 0xFF));
  if (parts[0] >= 0x06) parts[1] = static_cast<uint16_t>(parts[1] + ((s >> 12) & 0xF0));
  Text t;
  for (uint8_t i = 0; i < 3; ++i) {
    if (i) t.Append(" / ");
    Text f = TrimTrailing(FormatInBase(parts[i], 1));
    uint8_t lead = 0;
    while (lead + 2 < f.len && f.ch[lead] == '0') ++lead;
    t.Append(f.ch + lead, f.len - lead);
  }
  return t;
}

// A long text over rows of its own, cut at its blanks; the first row says
// where there is none.
Text Piece(const Text& t, uint8_t n) { return n == 0 && t.Empty() ? Text(kAbsent) : WrappedPiece(t, kResultWidth, n); }
Text Feature(uint8_t n) { return Piece(CpuFeatureNames(), n); }
Text Features1() { return Feature(0); }
Text Features2() { return Feature(1); }
Text Features3() { return Feature(2); }
Text Brand(uint8_t n) { return Piece(CpuBrand(), n); }
Text Brand1() { return Brand(0); }
Text Brand2() { return Brand(1); }
Text Brand3() { return Brand(2); }

Text ModeRow() { return InVirtual8086Mode() ? "Virtual-8086-Modus" : "Real Mode"; }
// Before the 80286: no SMSW, and 20 address lines, so no A20 line and no HMA.
bool Before286() { return ProcessorClass() < kCpu80286; }
Text StatusRow() { return Before286() ? Text(kAbsent) : FormatInBase(MachineStatus(), 2); }
Text CoprocessorRow() { return CoprocessorName(); }
Text ClockRow() {
  rowSource = ClockByTimeStamp() ? "TSC gegen Timer" : "Schleife, Timer";
  uint32_t khz = ClockKhz();
  if (!khz) return "(nicht messbar)";  // the timer tick stands still
  Text t("ca. ");
  t.Append(DecimalText((khz + 500) / 1000, " MHz"));
  return t;
}
Text A20Row() { return Before286() ? Text(kAbsent) : ActiveName(A20LineOn()); }
Text HmaRow() {
  static const char* const kNames[] = {"nein", "ja", kAbsent};
  return kNames[Before286() ? 2 : DosInHma()];
}

const PageRow kRows[kResultRows] = {
    {"Prozessor:", ClassRow, 0},
    {"Hersteller:", VendorRow, "CPUID 0"},
    {"Familie/Modell/Stepping:", SignatureRow, "CPUID 1 EAX"},
    {"Merkmale:", Features1, "CPUID 1 EDX ECX"},
    {"", Features2, ""},
    {"", Features3, ""},
    {"Markenname:", Brand1, "CPUID 80000002h"},
    {"", Brand2, "CPUID 80000003h"},
    {"", Brand3, "CPUID 80000004h"},
    {"Betriebsart:", ModeRow, "SMSW Bit 0"},
    {"Maschinenstatuswort:", StatusRow, "SMSW"},
    {"Co-Prozessor:", CoprocessorRow, "EM-Bit, FPU-Test"},
    {"Taktfrequenz:", ClockRow, 0},
    {"A20-Leitung:", A20Row, "Speichertest"},
    {"DOS im HMA:", HmaRow, "DOS-Funktion 3306h"},
};

const char* SourceOf() { return rowSource; }

}  // namespace

void ProcessorPage() {
  FillPageRows(kRows, kResultRows, kResultWidth, SourceOf);
  SetPageTitle("P R O Z E S S O R");
}
