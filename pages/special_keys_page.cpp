#include "pages/special_keys_page.h"

#include "frame/state.h"
#include "probes/keyboard.h"
#include "screen/format.h"
#include "screen/page_frame.h"

namespace {

// The trailing blanks let the shorter text cover the longer one, as the
// table is redrawn without clearing.
Text OnOffText(bool on) { return on ? Text("aktiv      ") : Text("nicht aktiv      "); }
Text PressedText(bool down) { return down ? Text("gedrückt      ") : Text("nicht gedrückt      "); }

// A row whose label carries "links" and "rechts" for the side that is down.
struct SideRow {
  Text label;
  Text result;
};

ShortText<25> InsertWord(const ShortText<25>& label, uint8_t before, const char* word) {
  return label.Copy(1, before - 1) + word + label.Copy(before, 255);
}

SideRow WithSides(const char* label, bool down, bool left, bool right) {
  ShortText<25> l(label);
  if (left) l = InsertWord(l, 12, "links");
  if (right) l = InsertWord(l, 20, "rechts");
  SideRow r = {l, PressedText(down)};
  return r;
}

// Each reads its probes in the order of the page: the combined bit first,
// then the left and the right side. The sides of Alt and Ctrl come from
// function 12h only where the BIOS has it; otherwise 0417h alone gives the
// row, without side words.
SideRow ShiftRow() {
  bool left = LeftShiftDown();
  bool right = RightShiftDown();
  return WithSides("Shift:                   ", left || right, left, right);
}
SideRow AltRow() {
  bool alt = AltDown();
  bool sides = EnhancedKeyboardBios();
  bool left = sides && LeftAltDown();
  bool right = sides && RightAltDown();
  return WithSides("Alternate:               ", alt || left || right, left, right);
}
SideRow CtrlRow() {
  bool ctrl = CtrlDown();
  bool sides = EnhancedKeyboardBios();
  bool left = sides && LeftCtrlDown();
  bool right = sides && RightCtrlDown();
  return WithSides("Controll:                ", ctrl || left || right, left, right);
}

typedef SideRow (*RowValue)();

SideRow Fixed(Text result) {
  SideRow r = {Text(), result};
  return r;
}
SideRow NumLockRow() { return Fixed(OnOffText(NumLockOn())); }
SideRow CapsLockRow() { return Fixed(OnOffText(CapsLockOn())); }
SideRow ScrollLockRow() { return Fixed(OnOffText(ScrollLockOn())); }
SideRow InsertRow() { return Fixed(OnOffText(InsertOn())); }
SideRow CtrlNumLockRow() { return Fixed(PressedText(CtrlNumLockFlag())); }
SideRow SysReqRow() { return Fixed(PressedText(EnhancedKeyboardBios() && SysReqDown())); }
// What a BIOS without function 12h leaves in AX is no state at all.
SideRow ExtStateRow() {
  return Fixed(EnhancedKeyboardBios() ? BinaryWord(BiosExtShiftState()) : Text("(nicht vorhanden)"));
}
SideRow StateRow() { return Fixed(BinaryByte(BiosShiftState())); }
SideRow Flags1Row() { return Fixed(BinaryByte(KeyboardFlags1())); }
SideRow Flags2Row() { return Fixed(BinaryByte(KeyboardFlags2())); }
SideRow Flags3Row() { return Fixed(BinaryByte(KeyboardFlags3())); }
SideRow Flags4Row() { return Fixed(BinaryByte(KeyboardFlags4())); }

struct KeyRow {
  const char* label;  // 0: the value gives the label
  RowValue value;
  const char* source;
};

const char kFlags1[] = "0000h:0417h Byte";
const char kKeyboardBios[] = "Interrupt 16h";

// Rows 1 to 15; the step of each row is its number.
const KeyRow kRows[kResultRows] = {
    {"Num-Lock:", NumLockRow, kFlags1},
    {"Caps-Lock:", CapsLockRow, kFlags1},
    {"Scroll-Lock:", ScrollLockRow, kFlags1},
    {"Insert:", InsertRow, kFlags1},
    {0, ShiftRow, kFlags1},
    {0, AltRow, kFlags1},
    {0, CtrlRow, kFlags1},
    {"Controll + Num-Lock:", CtrlNumLockRow, "0000h:0471h Byte"},
    {"Sys-Request:", SysReqRow, kKeyboardBios},
    {"Status Funktion 12h:", ExtStateRow, kKeyboardBios},
    {"Status Funktion 2h:", StateRow, kKeyboardBios},
    {"1. Tastatur-Statusbyte:", Flags1Row, kFlags1},
    {"2. Tastatur-Statusbyte:", Flags2Row, "0000h:0418h Byte"},
    {"3. Tastatur-Statusbyte:", Flags3Row, "0000h:0496h Byte"},
    {"4. Tastatur-Statusbyte:", Flags4Row, "0000h:0497h Byte"},
};

}  // namespace

void SpecialKeysPage() {
  ClearResultTable();
  SetStandardColumnHeads();
  for (uint8_t i = 0; i < kResultRows; ++i) {
    uint8_t row = static_cast<uint8_t>(i + 1);
    if (TestMode) ShowTestStatus(row);
    SideRow v = kRows[i].value();
    if (kRows[i].label)
      SetRow(row, kRows[i].label, v.result, kRows[i].source);
    else
      SetRow(row, v.label, v.result, Text(kRows[i].source));
  }
  SetPageTitle("T A S T A T U R  -  S T A T U S");
}
