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
const char* const kAtOnly = "   (nur bei AT)";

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
// Rows that show kUndetermined when a manager goes away: as wide as it,
// so that neither text leaves a cell of the other.
__attribute__((noinline)) void CoverUndetermined(Text& t) {
  while (t.len < sizeof kUndetermined - 1) t.ch[t.len++] = ' ';
}
Text KilobytesOf(uint32_t v) {
  Text t = DecimalText(v);
  AppendKilobytes(t);
  CoverUndetermined(t);
  return t;
}

// Every call of a manager's interrupt tests its vector again first, and the
// manager's name behind it: a BIOS points unused vectors at a bare IRET,
// which would read as a manager with no memory.
bool EmsPresent() { return !GetVector(0x67).IsNull() && EmsDriverNamed(); }

Text StrategyText(uint32_t strategy) {
  // As wide as "   (unbekannt)": a strategy changed while the page is shown
  // leaves no cell of the name before.
  static const char* const kNames[] = {"   first fit  ", "   best fit   ", "   last fit   "};
  return strategy < 3 ? kNames[strategy] : "   (unbekannt)";
}

Text EmsVersionText(uint8_t version) {
  if (version == 0) return "  0.00";
  Text t("   ");
  t.Append(HexByte(version));
  t.Insert(5, '.');
  CoverUndetermined(t);
  return t;
}

// Each row: its reading, packed into 32 bits, and the text made of it.
// Readings no count can give stand for the rows' other texts.
const uint32_t kUndeterminedReading = 0xFFFFFFFFu, kAtOnlyReading = 0xFFFFFFFEu;

uint32_t BaseReading() { return static_cast<uint16_t>(BaseMemorySize()); }
uint32_t BiosReading() { return static_cast<uint16_t>(BiosMemorySize()); }
uint32_t FreeReading() { return static_cast<uint16_t>(FreeDosMemory()); }
Text SignedKilobytes(uint32_t v) { return Kilobytes(static_cast<int16_t>(v)); }
uint32_t StrategyReading() { return AllocationStrategy(); }

uint32_t EmsTotalReading() { return EmsPresent() ? EmsTotalMemory() : kUndeterminedReading; }
uint32_t EmsFreeReading() { return EmsPresent() ? EmsFreeMemory() : kUndeterminedReading; }
uint32_t EmsVersionReading() { return EmsPresent() ? EmsVersion() : kUndeterminedReading; }
Text EmsKilobytes(uint32_t v) { return v == kUndeterminedReading ? Text(kUndetermined) : KilobytesOf(v); }
Text EmsVersionValue(uint32_t v) {
  return v == kUndeterminedReading ? Text(kUndetermined) : EmsVersionText(static_cast<uint8_t>(v));
}

uint32_t XmsReading() { return IsAtClass ? XmsInstalled() : kAtOnlyReading; }
Text XmsText(uint32_t v) {
  if (v == kAtOnlyReading) return kAtOnly;
  return v ? "    JA" : "  NEIN";
}

uint32_t ExtendedReading() {
  if (!IsAtClass) return kAtOnlyReading;
  if (GetVector(0x15).IsNull()) return kUndeterminedReading;
  return ExtendedMemoryFree();
}
Text ExtendedText(uint32_t v) {
  if (v == kAtOnlyReading) return kAtOnly;
  if (v == kUndeterminedReading) return kUndetermined;
  return KilobytesOf(v);
}

uint32_t VideoRamReading() { return VideoRamSize(); }
Text VideoRamText(uint32_t kb) {
  Text t("   ");
  t.Append(DecimalText(kb));
  t.Append(" KB");
  if (kb == 256) t.Append(" (oder mehr)");
  return t;
}

uint32_t ScreenBufferReading() { return ScreenBufferSize(); }
Text ScreenBufferText(uint32_t bytes) {
  Text t("  ");
  t.Append(DecimalText(bytes));
  t.Append(" Byte");
  return t;
}

const char* const kEms = "Interrupt 67h";

// Rows 1 to 15; the step of each row is its number.
// A row without a reading is empty and takes no test step.
const ReadingRow kRows[kResultRows] = {
    {"Hauptspeicher gesamt:", BaseReading, SignedKilobytes, "0000h:0413h Word"},
    {"Hauptspeicher gesamt:", BiosReading, SignedKilobytes, "Interrupt 12h"},
    {"Hauptspeicher frei:", FreeReading, SignedKilobytes, "DOS-Funktion 48h"},
    {"Allocation-Strategie:", StrategyReading, StrategyText, "DOS-Funktion 58h"},
    {"", 0, 0, ""},
    {"Expanded Memory:", EmsTotalReading, EmsKilobytes, kEms},
    {"Expanded Memory frei:", EmsFreeReading, EmsKilobytes, kEms},
    {"EMM-Treiber Version:", EmsVersionReading, EmsVersionValue, kEms},
    {"", 0, 0, ""},
    {"XMS-Treiber installiert:", XmsReading, XmsText, "DOS-Funktion 2Fh"},
    {"Extended Memory frei:", ExtendedReading, ExtendedText, "Interrupt 15h"},
    {"", 0, 0, ""},
    {"RAM auf der Grafikkarte:", VideoRamReading, VideoRamText, "0000h:0487h Byte"},
    {"RAM-Größe pro Bildschirm:", ScreenBufferReading, ScreenBufferText, "0000h:044Ch Word"},
    {"", 0, 0, ""},
};

}  // namespace

void MemoryPage() {
  FillReadingRows(kRows, kResultRows);
  SetPageTitle("S P E I C H E R  -  A U S W E R T U N G");
}
