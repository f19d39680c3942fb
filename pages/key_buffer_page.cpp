#include "pages/key_buffer_page.h"

#include "frame/report.h"
#include "frame/state.h"
#include "pages/row_texts.h"
#include "probes/keyboard.h"
#include "probes/machine.h"
#include "screen/format.h"
#include "screen/page_frame.h"
#include "screen/screen.h"
#include "screen/text_basics.h"

namespace {

// The names in place: a table of pointers would take as much again.
const char kControlNames[32][4] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

const uint8_t kEscape = 0x1B;
const uint16_t kBufferStart = 0x1E;  // offset of the first entry in segment 0040h
const uint8_t kEntries = 16;
const uint8_t kDownArrowhead = 0x1F, kUpArrowhead = 0x1E;

struct KeyBufferRow {
  uint8_t row;
  bool step;  // a reading step with the row's number
  const char* label;
  const char* source;
};

const KeyBufferRow kRows[] = {
    {1, false, "Start:", ""},
    {2, false, "LSB  :", ""},
    {3, false, "MSB  :", ""},
    {4, false, "ASCII:", ""},
    {5, false, "Ende :", ""},
    {6, true, "Start-Offset Segment 40h:", "0000h:041Ah Word"},
    {7, true, "Ende-Offset Segment 40h :", "0000h:041Ch Word"},
    {9, true, "Tastendruck DOS:", "DOS-Funktion   0Bh"},
    {10, true, "Tastendruck Funktion 01h:", "BIOS-Interrupt 16h"},
    {11, true, "Tastendruck Funktion 11h:", "BIOS-Interrupt 16h"},
    {13, false, "Tastencode:", ""},
    {14, false, "ASCII-Wert:", ""},
    {15, true, "ALT-Puffer:", "0000h:0419h Byte"},
};

Text RowResult(uint8_t row) {
  switch (row) {
    case 6: return DecimalText(KeyBufferHead());
    case 7: return DecimalText(KeyBufferTail());
    case 15: return DecimalText(PeekByte(0x0000, 0x0419), "  ");
    default: return Text();  // drawn by ShowKeyBuffer
  }
}

// The live part goes onto the screen, or into the report's lines when the
// page is read for the report.
void WriteAt(uint8_t column, uint8_t row, const Text& text) {
  if (ReportMode) {
    ReportPlace(column, row, text.ch, text.len);
    return;
  }
  MoveCursor(column, row);
  WriteText(text);
}

void WriteCharAt(uint8_t column, uint8_t row, uint8_t ch) {
  if (ReportMode) {
    ReportPlace(column, row, &ch, 1);
    return;
  }
  MoveCursor(column, row);
  WriteChar(ch);
}

Text Decimal3(uint8_t v) { return DecimalRight(v, 3); }

void DrawEntries() {
  for (uint8_t k = 0; k < kEntries; ++k) {
    uint16_t at = static_cast<uint16_t>(0x0400 + kBufferStart + 2 * k);
    uint8_t column = static_cast<uint8_t>(12 + 4 * k);
    uint8_t lo = PeekByte(0x0000, at);
    WriteAt(column, 7, Decimal3(lo));
    uint8_t hi = PeekByte(0x0000, static_cast<uint16_t>(at + 1));
    WriteAt(column, 8, Decimal3(hi));
    // The character, or for an extended key its scan code; the controls
    // of the screen layer (beep, backspace, line feed, return) leave the blank.
    WriteCharAt(static_cast<uint8_t>(column + 2), 9, ' ');
    WriteCharAt(static_cast<uint8_t>(column + 2), 9, lo != 0 ? lo : hi);
  }
}

void WriteYesNo(uint8_t row, bool yes) { WriteAt(35, row, Text(yes ? "JA  " : "NEIN")); }

// Shows the codes of the key at the head; true when it is Escape.
bool ShowWaitingKey(uint16_t head) {
  uint8_t ch = PeekByte(0x0000, static_cast<uint16_t>(0x0400 + head));
  uint8_t v = ch;
  Text code = DecimalText(v, "  ");
  if (v == 0) {
    v = PeekByte(0x0000, static_cast<uint16_t>(0x0401 + head));
    code.Append(" + ");
    code.Append(DecimalText(v));
    code.Append("  ");
  } else {
    code.Append("        ");
  }
  WriteAt(35, 18, code);
  WriteAt(35, 19, Text("    "));
  if (v > 0x1F) WriteCharAt(35, 19, v);
  else WriteAt(35, 19, Text(KeyName(v)));
  // Only the character code means Escape: an extended key whose scan code
  // is 1Bh (Alt+]) does not end the page.
  return ch == kEscape;
}

void DrawArrowheads(uint16_t head, uint16_t tail) {
  UseLowIntensity();
  for (uint8_t k = 0; k < kEntries; ++k) {
    uint16_t entry = static_cast<uint16_t>(kBufferStart + 2 * k);
    uint8_t column = static_cast<uint8_t>(13 + 4 * k);
    WriteCharAt(column, 6, entry == head ? kDownArrowhead : ' ');
    WriteCharAt(column, 10, entry == tail ? kUpArrowhead : ' ');
  }
  UseHighIntensity();
}

}  // namespace

ShortText<3> KeyName(uint8_t code) {
  if (code < 32) return ShortText<3>(kControlNames[code]);
  return ShortText<3>();
}

void KeyBufferPage() {
  ClearResultTable();
  SetStandardColumnHeads();
  for (const KeyBufferRow& r : kRows) {
    if (r.step && TestMode) ShowTestStatus(r.row);
    SetRow(r.row, r.label, RowResult(r.row), r.source);
  }
  SetPageTitle("T A S T A T U R  -  P U F F E R");
}

bool ShowKeyBuffer() {
  DrawEntries();
  uint16_t head = KeyBufferHead();
  uint16_t tail = KeyBufferTail();
  // Function 11h is asked only where the BIOS has it.
  bool extended = EnhancedKeyboardBios() && BiosExtKeyWaiting();
  bool standard = BiosKeyWaiting();
  bool dos = DosKeyWaiting();
  WriteYesNo(14, dos);
  WriteYesNo(15, standard);
  WriteYesNo(16, extended);
  if (!ReportMode) WaitMs(50);
  bool more = true;
  if (standard || (extended && IsAtClass)) {
    if (ShowWaitingKey(head)) {
      more = false;  // the menu's FlushKeys takes the Escape
    } else if (standard && !ReportMode) {  // a report only looks
      GetKey();
    }
  }
  DrawArrowheads(head, tail);
  return more;
}
