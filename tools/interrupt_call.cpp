#include "tools/interrupt_call.h"

#include "frame/menu.h"
#include "frame/state.h"
#include "screen/field_editor.h"
#include "screen/format.h"
#include "screen/number_entry.h"
#include "screen/page_frame.h"
#include "screen/screen.h"
#include "screen/text_basics.h"

Registers InputRegisters;
Registers OutputRegisters;
Text RegisterTexts[kRegisterEntries + 1];
uint8_t SelectedRow = 1;
uint8_t SelectedEntry = 1;
uint8_t PreviousRow = 1;

namespace {

const uint8_t kHeaderRow = 4;
const uint8_t kMarkerColumn = 11, kInputColumn = 15, kOutputColumn = 40;
const uint8_t kNumberColumn = 71;
const uint8_t kLastRow = 16, kFirstGap = 9, kSecondGap = 15;
const uint8_t kWindowTop = 3;  // window row r is screen row r + 3

enum Part : uint8_t { kWord, kLowByte, kHighByte };

// The panel entries in the order of RegisterTexts 1..14.
struct PanelEntry {
  const char* label;
  uint16_t Registers::*word;
  Part part;
  uint8_t row;  // window row
};
const PanelEntry kEntries[kRegisterEntries] = {
    {"AL:", &Registers::ax, kLowByte, 5},   {"AH:", &Registers::ax, kHighByte, 6},
    {"BL:", &Registers::bx, kLowByte, 7},   {"BH:", &Registers::bx, kHighByte, 8},
    {"CL:", &Registers::cx, kLowByte, 9},   {"CH:", &Registers::cx, kHighByte, 10},
    {"DL:", &Registers::dx, kLowByte, 11},  {"DH:", &Registers::dx, kHighByte, 12},
    {"BP:", &Registers::bp, kWord, 14},     {"SI:", &Registers::si, kWord, 15},
    {"DI:", &Registers::di, kWord, 16},     {"DS:", &Registers::ds, kWord, 17},
    {"ES:", &Registers::es, kWord, 18},     {"Flags:", &Registers::flags, kWord, 20},
};

struct Message {
  uint8_t number;
  const char* text;
};
const Message kMessages[] = {
    {20, "Keine gültige Interrupt-Nummer"},
    {21, "Hier ist max. 255 dezimal, bzw. FF hex erlaubt."},
    {22, "Hier ist max. 65535 dezimal, bzw. FFFF hex erlaubt."},
    {23, "Aufruf nicht aufgezeichnet"},
    {125, "Interrupt-Ausführung läuft ..."},
};

// How a register is typed in each base: the editor's type text and the
// digits of a 16-bit value, which is the field's width.
struct BaseField {
  uint8_t base;
  const char* typeText;
  uint8_t width;
  uint8_t radix;
};
const BaseField kBaseFields[] = {
    {'d', "YI", 5, 10}, {'b', "YB", 16, 2}, {'o', "YO", 6, 8}, {'h', "YH", 4, 16}};

// The number is shown without "h" until it has been edited.
bool numberEdited = false;

void DrawMarker() {
  UseLowIntensity();
  MoveCursor(kMarkerColumn, static_cast<uint8_t>(SelectedRow + 4));
  WriteText("<=>");
  UseHighIntensity();
}

const BaseField& CurrentField() {
  for (const BaseField& f : kBaseFields)
    if (f.base == DisplayBase) return f;
  return kBaseFields[0];
}

uint16_t EntryValue(const Registers& r, const PanelEntry& e) {
  uint16_t w = r.*e.word;
  switch (e.part) {
    case kLowByte: return static_cast<uint8_t>(w);
    case kHighByte: return static_cast<uint8_t>(w >> 8);
    default: return w;
  }
}

void SetEntryValue(Registers& r, const PanelEntry& e, uint16_t v) {
  uint16_t& w = r.*e.word;
  switch (e.part) {
    case kLowByte: w = static_cast<uint16_t>((w & 0xFF00) | (v & 0xFF)); break;
    case kHighByte: w = static_cast<uint16_t>((w & 0x00FF) | (v << 8)); break;
    default: w = v; break;
  }
}

void DrawColumn(uint8_t column, const Registers& r) {
  for (const PanelEntry& e : kEntries) {
    MoveCursor(column, e.row);
    WriteText(FormatInBase(EntryValue(r, e), e.part == kWord ? 2 : 1));
  }
}

Text DigitsInBase(uint16_t v, uint8_t base) {
  switch (base) {
    case 'b': return BinaryWord(v);
    case 'o': return OctalWord(v);
    case 'h': return HexWord(v);
    default: return DecimalText(v);
  }
}

void EditSelectedRegister() {
  const BaseField& field = CurrentField();
  uint8_t row = static_cast<uint8_t>(SelectedRow + 4);
  Text& stored = RegisterTexts[SelectedEntry];
  RestoreCursor();
  MoveCursor(kInputColumn, row);
  WriteText(RepeatChar(17, ' '));
  Text text = DigitsInBase(DecimalToWord(stored), field.base);
  StripLeadingZeros(text);
  uint8_t col = 0, pos = 0, first = 0;
  EditField(kInputColumn, static_cast<uint8_t>(row + kWindowTop), TextAttribute, field.width,
            field.width, col, pos, first, ReadKeyCode, Text(field.typeText), text);
  if (field.base == 'd')
    stored = text;
  else
    stored = DecimalText(static_cast<uint32_t>(ParseInBase(text, field.radix)));
  HideCursor();  // before a message for a value too large waits
  ValidateRegisters();
  DrawRegisterColumns(true, false);
}

KeyCode EditInterruptNumber() {
  Text& number = RegisterTexts[0];
  // Four digits and the "h": a shorter number leaves none of a longer one.
  MoveCursor(kNumberColumn, kHeaderRow);
  WriteText("     ");
  RestoreCursor();
  uint8_t col = 0, pos = 0, first = 0;
  KeyCode key = EditField(kNumberColumn, kHeaderRow + kWindowTop, TextAttribute, 4, 4, col, pos,
                          first, ReadKeyCode, Text("YH"), number);
  HideCursor();
  numberEdited = true;
  StripLeadingZeros(number);
  if (number.Empty()) number = "0";
  MoveCursor(kNumberColumn, kHeaderRow);
  WriteText("     ");
  MoveCursor(kNumberColumn, kHeaderRow);
  WriteText(number + "h");
  return key;
}

void MoveMarkerDown() {
  if (SelectedRow < kLastRow) {
    ++SelectedRow;
    ++SelectedEntry;
  } else {
    SelectedRow = 1;
    SelectedEntry = 1;
  }
  if (SelectedRow == kFirstGap || SelectedRow == kSecondGap) ++SelectedRow;
}

void MoveMarkerUp() {
  if (SelectedRow > 1) {
    --SelectedRow;
    --SelectedEntry;
  } else {
    SelectedRow = kLastRow;
    SelectedEntry = kRegisterEntries;
  }
  if (SelectedRow == kFirstGap || SelectedRow == kSecondGap) --SelectedRow;
}

void SetBase(uint8_t base) {
  DisplayBase = base;
  DrawRegisterColumns(true, true);
}

}  // namespace

void DrawRegisterPanel() {
  UseLowIntensity();
  MoveCursor(5, kHeaderRow);
  WriteText("Register: Eingabe:                 Ausgabe:            Interrupt:");
  UseHighIntensity();
  for (const PanelEntry& e : kEntries) {
    MoveCursor(5, e.row);
    WriteText(e.label);
  }
}

void DrawRegisterColumns(bool input, bool output) {
  DrawRegisterPanel();
  if (input) DrawColumn(kInputColumn, InputRegisters);
  if (output) DrawColumn(kOutputColumn, OutputRegisters);
}

void ResetRegisters() {
  for (uint8_t i = 1; i <= kRegisterEntries; ++i) RegisterTexts[i].Clear();
  InputRegisters = ZeroRegisters();
  OutputRegisters = InputRegisters;
}

void ValidateRegisters() {
  for (uint8_t i = 1; i <= kRegisterEntries; ++i) {
    int32_t v = ParseInBase(RegisterTexts[i], 10);
    if (v < 0) v = 0;
    if (i <= 8 && v > 255) {
      v = 0;
      RegisterTexts[i].Clear();
      ShowRegisterMessage(21);
    }
    if (v > 65535) {
      v = 0;
      RegisterTexts[i].Clear();
      ShowRegisterMessage(22);
    }
    SetEntryValue(InputRegisters, kEntries[i - 1], static_cast<uint16_t>(v));
  }
}

void ShowRegisterMessage(uint8_t number) {
  for (const Message& m : kMessages)
    if (m.number == number) ShowMessage(25, Text(m.text));
  if (number >= 100) return;
  FlushKeys();
  while (!KeyWaiting()) {
  }
  DrawKeyHelp();
}

void RunInterrupt() {
  int32_t number = ParseInBase(RegisterTexts[0], 16);
  if (number < 0 || !MayCallInterrupt(static_cast<uint16_t>(number), InputRegisters)) {
    ShowRegisterMessage(20);
    return;
  }
  if (!CallAnswered(static_cast<uint8_t>(number), InputRegisters)) {
    ShowRegisterMessage(23);
    return;
  }
  OutputRegisters = InputRegisters;
  ShowRegisterMessage(125);
  GuardedCall(static_cast<uint8_t>(number), OutputRegisters);
  // Any call may have written to the screen.
  RedrawInterruptPage();
}

void RedrawInterruptPage() {
  SetWindow(1, 1, 80, 25);
  DrawTitleBar();  // clears the whole screen first
  SetWindow(1, 4, 80, 25);
  DrawPageFrame(false);
  DrawKeyHelp();
  DrawRegisterColumns(true, true);
  MoveCursor(kNumberColumn, kHeaderRow);
  WriteText(RegisterTexts[0]);
  if (numberEdited) WriteChar('h');
  DrawMarker();
  HideCursor();
}

void InterruptCallTool() {
  RegisterTexts[0] = "0";
  SelectedRow = 1;
  SelectedEntry = 1;
  PreviousRow = 1;
  numberEdited = false;
  ResetRegisters();
  DrawRegisterColumns(true, true);
  MoveCursor(kNumberColumn, kHeaderRow);
  WriteText(RegisterTexts[0]);
  for (;;) {
    DrawMarker();
    KeyCode key = ReadKeyCode();
    switch (key) {
      case kKeyEnter:
        EditSelectedRegister();
        key = 0;  // Escape inside the field keeps the page
        break;
      case kKeyDown: MoveMarkerDown(); break;
      case kKeyUp: MoveMarkerUp(); break;
      case kKeyEnd:
      case kKeyPageDown:
        SelectedRow = kLastRow;
        SelectedEntry = kRegisterEntries;
        break;
      case kKeyHome:
      case kKeyPageUp:
        SelectedRow = 1;
        SelectedEntry = 1;
        break;
      case 'B':
      case 'b': SetBase('b'); break;
      case 'O':
      case 'o': SetBase('o'); break;
      case 'D':
      case 'd': SetBase('d'); break;
      case 'H':
      case 'h': SetBase('h'); break;
      case 'R':
      case 'r':
        ResetRegisters();
        DrawRegisterColumns(true, true);
        break;
      case 'I':
      case 'i': key = EditInterruptNumber(); break;
      case kKeyF10: RunInterrupt(); break;
      default: break;
    }
    if (SelectedRow != PreviousRow) {
      MoveCursor(kMarkerColumn, static_cast<uint8_t>(PreviousRow + 4));
      WriteText("   ");
      PreviousRow = SelectedRow;
    }
    if (key == kKeyEscape) return;
  }
}
