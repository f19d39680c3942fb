#include "pages/vesa_page.h"

#include "frame/state.h"
#include "probes/processor.h"
#include "probes/vesa.h"
#include "screen/format.h"
#include "screen/page_frame.h"
#include "screen/text_basics.h"

namespace {

const uint8_t kResultWidth = 21;  // the Result field of a row

// The block of the cycle's one 4F00h call, read before the rows.
VbeInfo info;

// Where there is no VBE BIOS only the first row is there, to say so; the
// fields of VBE 2.0 stay empty below it.
bool Shown() { return info.present; }
bool Shown2() { return info.present && info.version >= 0x0200; }

Text VersionText(uint16_t v) {
  Text t = DecimalText(v >> 8);
  t.Append('.');
  t.Append(DecimalText(v & 0xFF));
  return t;
}

Text PresentRow() { return info.present ? "vorhanden" : "(nicht vorhanden)"; }
Text VersionRow() { return Shown() ? VersionText(info.version) : Text(); }
// Piece n of a string of the block; those of VBE 2.0 only from 2.0 on
// (the OEM string is always there). One routine behind the rows.
__attribute__((noinline)) Text StringPiece(uint8_t which, uint8_t n) {
  static const ShortText<42>* const kStrings[] = {&info.oem, &info.vendor, &info.product, &info.revision};
  if (which ? !Shown2() : !Shown()) return Text();
  return WrappedPiece(*kStrings[which], kResultWidth, n);
}
template <uint8_t Which, uint8_t N>
Text StringRow() {
  return StringPiece(Which, N);
}
Text CapabilitiesRow() { return Shown() ? FormatInBase(static_cast<uint8_t>(info.capabilities), 1) : Text(); }
Text MemoryRow() { return Shown() ? DecimalText(info.memoryBlocks * 64ul, " KB") : Text(); }
Text ModesRow() { return Shown() ? DecimalText(info.modeCount) : Text(); }
Text OemRevisionRow() { return Shown2() ? VersionText(info.oemRevision) : Text(); }
Text ModeRow() {
  uint16_t mode;
  if (!Shown() || !CurrentVbeMode(mode)) return Text();
  return FormatInBase(mode, 2);
}

const PageRow kRows[] = {
    {"VESA-BIOS (VBE):", PresentRow, "Funktion 4F00h"},
    {"VBE-Version:", VersionRow, "4F00h-Block +04h"},
    {"OEM-Name:", StringRow<0, 0>, "4F00h-Block +06h"},
    {"", StringRow<0, 1>, ""},
    {"Fähigkeiten:", CapabilitiesRow, "4F00h-Block +0Ah"},
    {"Video-Speicher:", MemoryRow, "4F00h-Block +12h"},
    {"Anzahl Videomodi:", ModesRow, "4F00h-Block +0Eh"},
    {"OEM-Software-Revision:", OemRevisionRow, "4F00h-Block +14h"},
    {"Hersteller:", StringRow<1, 0>, "4F00h-Block +16h"},
    {"", StringRow<1, 1>, ""},
    {"Produkt:", StringRow<2, 0>, "4F00h-Block +1Ah"},
    {"", StringRow<2, 1>, ""},
    {"Produkt-Revision:", StringRow<3, 0>, "4F00h-Block +1Eh"},
    {"Aktueller VBE-Modus:", ModeRow, "Funktion 4F03h"},
};

}  // namespace

void VesaPage() {
  info = ReadVbeInfo();  // before the rows, the trace included
  FillPageRows(kRows, info.present ? sizeof kRows / sizeof kRows[0] : 1, kResultWidth);
  SetPageTitle("V E S A - B I O S");
}
