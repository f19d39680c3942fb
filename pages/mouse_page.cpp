#include "pages/mouse_page.h"

#include "frame/state.h"
#include "pages/row_texts.h"
#include "probes/mouse.h"
#include "screen/page_frame.h"
#include "screen/text_basics.h"

Text MouseSummary;

namespace {


Text IrqText() {
  uint8_t irq = MouseIrq();
  return irq == 0 ? Text("PS/2-Modus") : DecimalText(irq);
}

Text StateBufferText() {
  Text t = SignedText(MouseStateBufferSize());
  t.Append(" Byte");
  return t;
}

enum RowValue {
  kNone, kSummary, kType, kIrq, kVersion, kLeft, kMiddle, kRight,
  kLanguage, kDisplayPage, kHorizontal, kVertical, kDoubleSpeed, kStateBuffer
};

struct MouseRow {
  const char* label;  // 0: the row stays empty
  RowValue value;
};

const MouseRow kRows[kResultRows] = {
    {"Anzahl der Maustasten:", kSummary},
    {"Maus-Typ:", kType},
    {"Verwendeter IRQ:", kIrq},
    {"Version des Maustreibers:", kVersion},
    {0, kNone},
    {"Linke Maustaste:", kLeft},
    {"Mittlere Maustaste:", kMiddle},
    {"Rechte Maustaste:", kRight},
    {0, kNone},
    {"Internat. Sprachcode:", kLanguage},
    {"Aktive Bildschirmseite:", kDisplayPage},
    {"Horizontale Mickeys:", kHorizontal},
    {"Vertikale Mickeys:", kVertical},
    {"DoubleSpeed Grenze:", kDoubleSpeed},
    {"Puffergröße Mausstatus:", kStateBuffer},
};

// Each row makes its own calls, the button rows one each; these name
// their result by a literal.
const char* RowName(RowValue value) {
  switch (value) {
    case kLeft: return PressedName((MouseButtonState() & 0x01) != 0);
    case kMiddle: return PressedName((MouseButtonState() & 0x04) != 0);
    case kRight: return PressedName((MouseButtonState() & 0x02) != 0);
    default: return 0;
  }
}

Text RowResult(RowValue value) {
  switch (value) {
    case kSummary: return MouseSummary;
    case kType: return MouseTypeText();
    case kIrq: return IrqText();
    case kVersion: return MouseDriverVersionText();
    case kLanguage: return SignedText(MouseLanguage());
    case kDisplayPage: return SignedText(MouseDisplayPage());
    case kHorizontal: return SignedText(MouseHorizontalMickeys());
    case kVertical: return SignedText(MouseVerticalMickeys());
    case kDoubleSpeed: return SignedText(MouseDoubleSpeedThreshold());
    case kStateBuffer: return StateBufferText();
    default: return Text();
  }
}

}  // namespace

void OpenMousePage() {
  MouseSummary.Clear();
  MouseButtonText(MouseSummary);
}

void CloseMousePage() { ResetMouse(); }

void MousePage() {
  ClearResultTable();
  SetStandardColumnHeads();
  for (uint8_t i = 0; i < kResultRows; ++i) {
    const MouseRow& r = kRows[i];
    if (!r.label) continue;
    uint8_t row = static_cast<uint8_t>(i + 1);
    if (TestMode) ShowTestStatus(row);
    const char* kSource = "Interrupt 33h";
    if (MouseSummary.Empty()) {
      SetRow(row, r.label, Text(), kSource);
      continue;
    }
    if (const char* name = RowName(r.value)) SetNamedRow(row, r.label, name, kSource);
    else SetRow(row, r.label, RowResult(r.value), kSource);
  }
  SetPageTitle("M A U S");
}
