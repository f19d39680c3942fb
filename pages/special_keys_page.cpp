#include "pages/special_keys_page.h"

#include "frame/state.h"
#include "pages/row_texts.h"
#include "probes/keyboard.h"
#include "screen/format.h"
#include "screen/page_frame.h"

namespace {

struct KeyRow;
// Each row stores itself: most name their result by a literal.
typedef void (*RowStore)(uint8_t row, const KeyRow& k);
struct KeyRow {
  const char* label;  // for Shift, Alt and Ctrl the label without sides
  RowStore store;
  const char* source;
};

void Named(uint8_t row, const KeyRow& k, const char* name) { SetNamedRow(row, k.label, name, k.source); }
void Bits(uint8_t row, const KeyRow& k, const Text& bits) { SetRow(row, k.label, bits, k.source); }

// Appended in place: what passes the label's 25 characters drops out, as
// when the whole is cut to them.
ShortText<25> InsertWord(const ShortText<25>& label, uint8_t before, const char* word) {
  ShortText<25> l = label.Copy(1, before - 1);
  l.Append(word);
  l.Append(label.Copy(before, 255));
  return l;
}

// A row whose label carries "links" and "rechts" for the side that is down.
// Its four labels are made once, the first time the row is shown: the
// label is then one of four fixed texts, stored as a literal is.
struct SideLabels {
  bool made;
  char text[4][26];  // by the sides down: none, left, right, both
};
SideLabels sideLabels[3];

void Sides(uint8_t row, const KeyRow& k, bool down, bool left, bool right) {
  SideLabels& s = sideLabels[(row - 5) % 3];  // Shift, Alt and Ctrl: rows 5 to 7
  if (!s.made) {
    for (uint8_t v = 0; v < 4; ++v) {
      ShortText<25> l(k.label);
      if (v & 1) l = InsertWord(l, 12, "links");
      if (v & 2) l = InsertWord(l, 20, "rechts");
      __builtin_memcpy(s.text[v], l.ch, l.len);
      s.text[v][l.len] = 0;
    }
    s.made = true;
  }
  SetNamedRow(row, s.text[(left ? 1 : 0) | (right ? 2 : 0)], PressedName(down), k.source);
}

// Each reads its probes in the order of the page: the combined bit first,
// then the left and the right side. The sides of Alt and Ctrl come from
// function 12h only where the BIOS has it; otherwise 0417h alone gives the
// row, without side words.
void ShiftRow(uint8_t row, const KeyRow& k) {
  bool left = LeftShiftDown();
  bool right = RightShiftDown();
  Sides(row, k, left || right, left, right);
}
void AltRow(uint8_t row, const KeyRow& k) {
  bool alt = AltDown();
  bool sides = EnhancedKeyboardBios();
  bool left = sides && LeftAltDown();
  bool right = sides && RightAltDown();
  Sides(row, k, alt || left || right, left, right);
}
void CtrlRow(uint8_t row, const KeyRow& k) {
  bool ctrl = CtrlDown();
  bool sides = EnhancedKeyboardBios();
  bool left = sides && LeftCtrlDown();
  bool right = sides && RightCtrlDown();
  Sides(row, k, ctrl || left || right, left, right);
}

void NumLockRow(uint8_t row, const KeyRow& k) { Named(row, k, ActiveName(NumLockOn())); }
void CapsLockRow(uint8_t row, const KeyRow& k) { Named(row, k, ActiveName(CapsLockOn())); }
void ScrollLockRow(uint8_t row, const KeyRow& k) { Named(row, k, ActiveName(ScrollLockOn())); }
void InsertRow(uint8_t row, const KeyRow& k) { Named(row, k, ActiveName(InsertOn())); }
void CtrlNumLockRow(uint8_t row, const KeyRow& k) { Named(row, k, PressedName(CtrlNumLockFlag())); }
void SysReqRow(uint8_t row, const KeyRow& k) { Named(row, k, PressedName(EnhancedKeyboardBios() && SysReqDown())); }
// What a BIOS without function 12h leaves in AX is no state at all.
void ExtStateRow(uint8_t row, const KeyRow& k) {
  if (EnhancedKeyboardBios()) Bits(row, k, BinaryWord(BiosExtShiftState()));
  else Named(row, k, "(nicht vorhanden)");
}
void StateRow(uint8_t row, const KeyRow& k) { Bits(row, k, BinaryByte(BiosShiftState())); }
void Flags1Row(uint8_t row, const KeyRow& k) { Bits(row, k, BinaryByte(KeyboardFlags1())); }
void Flags2Row(uint8_t row, const KeyRow& k) { Bits(row, k, BinaryByte(KeyboardFlags2())); }
void Flags3Row(uint8_t row, const KeyRow& k) { Bits(row, k, BinaryByte(KeyboardFlags3())); }
void Flags4Row(uint8_t row, const KeyRow& k) { Bits(row, k, BinaryByte(KeyboardFlags4())); }

const char* const kFlags1 = "0000h:0417h Byte";
const char* const kKeyboardBios = "Interrupt 16h";

// Rows 1 to 15; the step of each row is its number.
const KeyRow kRows[kResultRows] = {
    {"Num-Lock:", NumLockRow, kFlags1},
    {"Caps-Lock:", CapsLockRow, kFlags1},
    {"Scroll-Lock:", ScrollLockRow, kFlags1},
    {"Insert:", InsertRow, kFlags1},
    {"Shift:                   ", ShiftRow, kFlags1},
    {"Alternate:               ", AltRow, kFlags1},
    {"Controll:                ", CtrlRow, kFlags1},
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
  // Every row is stored on every cycle: nothing to clear first.
  SetStandardColumnHeads();
  for (uint8_t i = 0; i < kResultRows; ++i) {
    uint8_t row = static_cast<uint8_t>(i + 1);
    if (TestMode) ShowTestStatus(row);
    kRows[i].store(row, kRows[i]);
  }
  SetPageTitle("T A S T A T U R  -  S T A T U S");
}
