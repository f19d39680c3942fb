#include "tools/memory_dump.h"

#include "probes/machine.h"
#include "screen/field_editor.h"
#include "screen/format.h"
#include "screen/number_entry.h"
#include "screen/page_frame.h"
#include "screen/screen.h"

uint16_t DumpSegment = 0;
uint16_t DumpOffset = 0;
uint8_t DumpBuffer[256];

namespace {

const uint8_t kHeaderRow = 4;  // window row of the address line
const uint8_t kFieldRow = 7;   // the same row on the screen, for the editor
const uint8_t kSegmentColumn = 22, kOffsetColumn = 42, kAbsoluteColumn = 63;
const uint8_t kDoubleBar = 0xBA;

// The 20-bit address of the first byte shown, as five hexadecimal digits.
// A segment typed with S need not be a multiple of 1000h, so the address is
// the real sum, wrapped at 1 MB like the addresses themselves.
Text AbsoluteText() {
  uint32_t linear = ((static_cast<uint32_t>(DumpSegment) << 4) + DumpOffset) & 0xFFFFFu;
  Text t = HexByte(static_cast<uint8_t>(linear >> 16)).Copy(2, 1);
  t.Append(HexWord(static_cast<uint16_t>(linear)));
  return t;
}

void WriteAddressLine() {
  UseLowIntensity();
  MoveCursor(kSegmentColumn, kHeaderRow);
  WriteText(HexWord(DumpSegment));
  MoveCursor(kOffsetColumn, kHeaderRow);
  WriteText(HexWord(DumpOffset));
  MoveCursor(kAbsoluteColumn, kHeaderRow);
  WriteText(AbsoluteText());
  UseHighIntensity();
}

// The field lies over the value it edits; the key that ended it is returned.
KeyCode EditHexField(uint8_t column, uint8_t width, Text& text) {
  uint8_t col = 0, pos = 0, first = 0;
  RestoreCursor();
  KeyCode key = EditField(column, kFieldRow, TextAttribute, width, width, col, pos, first,
                          ReadKeyCode, Text("YHG"), text);
  HideCursor();
  return key;
}

KeyCode EditSegment() {
  Text text = HexWord(DumpSegment);
  KeyCode key = EditHexField(kSegmentColumn, 4, text);
  DumpSegment = static_cast<uint16_t>(ParseInBase(text, 16) & 0xFF00);
  return key;
}

KeyCode EditOffset() {
  Text text = HexWord(DumpOffset);
  KeyCode key = EditHexField(kOffsetColumn, 4, text);
  DumpOffset = static_cast<uint16_t>(ParseInBase(text, 16) & 0xFF00);
  return key;
}

// The entry is read as one address: its fourth-last digit and those before
// it choose the 64 KB segment, so five digits split as segment digit and
// offset, and a shorter (or an empty) entry lies in segment 0000h.
KeyCode EditAbsolute() {
  Text text = AbsoluteText();
  KeyCode key = EditHexField(kAbsoluteColumn, 5, text);
  uint32_t address = static_cast<uint32_t>(ParseInBase(text, 16)) & 0xFFFFFu;
  DumpSegment = static_cast<uint16_t>((address >> 4) & 0xF000);
  DumpOffset = static_cast<uint16_t>(address & 0xFF00);
  return key;
}

Text DumpRow(uint8_t k) {
  Text t = HexWord(static_cast<uint16_t>(DumpOffset + 16u * k));
  t.Append(' ');
  t.Append(kDoubleBar);
  t.Append(' ');
  const uint8_t* bytes = &DumpBuffer[16u * k];
  for (uint8_t i = 0; i < 16; ++i) {
    // The digits straight into the row: 256 of these a pass.
    static const char kHex[] = "0123456789ABCDEF";
    if (i == 8) t.Append(' ');
    t.Append(kHex[bytes[i] >> 4]);
    t.Append(kHex[bytes[i] & 0x0F]);
    t.Append(' ');
  }
  t.Append(kDoubleBar);
  t.Append(' ');
  for (uint8_t i = 0; i < 16; ++i) t.Append(bytes[i] < 0x20 ? static_cast<uint8_t>('.') : bytes[i]);
  return t;
}

// Offsets are multiples of 100h, so the last page of a segment is FF00h
// for steps of 100h and of 1000h alike.
void StepDown(uint16_t step) {
  if (static_cast<uint32_t>(DumpOffset) + step <= 0xFF00u) {
    DumpOffset = static_cast<uint16_t>(DumpOffset + step);
  } else {
    DumpOffset = 0;
    NextSegment();
  }
}

// Below the segment's first page: its last page of that step size.
void StepUp(uint16_t step) {
  if (DumpOffset >= step) {
    DumpOffset = static_cast<uint16_t>(DumpOffset - step);
  } else {
    DumpOffset = static_cast<uint16_t>(0x10000u - step);
    PreviousSegment();
  }
}

}  // namespace

void NextSegment() {
  uint32_t next = static_cast<uint32_t>(DumpSegment) + 0x1000u;
  DumpSegment = next > 0xF000u ? 0 : static_cast<uint16_t>(next);
}

void PreviousSegment() {
  DumpSegment = DumpSegment < 0x1000u ? 0xF000 : static_cast<uint16_t>(DumpSegment - 0x1000u);
}

// The page shows the first megabyte: a segment typed near the top reaches
// past 1 MB, where the real machine with its A20 gate open (DOS=HIGH) would
// give the memory above it, so the address is wrapped as the Absolut field
// shows it. A page is 100h-aligned and never crosses the wrap.
void ReadDumpPage() {
  uint32_t linear = ((static_cast<uint32_t>(DumpSegment) << 4) + DumpOffset) & 0xFFFFFu;
  uint16_t segment = static_cast<uint16_t>(linear >> 4);
  for (unsigned i = 0; i < 256; ++i) DumpBuffer[i] = PeekByte(segment, static_cast<uint16_t>(i));
}

void DrawDump() {
  MoveCursor(1, 5);
  for (uint8_t k = 0; k < 16; ++k) {
    MoveCursor(4, CursorRow());
    WriteText(DumpRow(k));
    EndLine();
  }
}

void MemoryDumpViewer() {
  DumpSegment = 0;
  DumpOffset = 0;
  UseLowIntensity();
  MoveCursor(13, kHeaderRow);
  WriteText("Segment: 0000h       Offset: 0000h       Absolut: 00000h");
  UseHighIntensity();
  for (;;) {
    WriteAddressLine();
    ReadDumpPage();
    DrawDump();
    KeyCode key = KeyWaiting() ? ReadKeyCode() : 0;
    switch (key) {
      case 'S':
      case 's': key = EditSegment(); break;
      case 'O':
      case 'o': key = EditOffset(); break;
      case 'A':
      case 'a': key = EditAbsolute(); break;
      case kKeyDown: StepDown(0x100); break;
      case kKeyUp: StepUp(0x100); break;
      case kKeyPageDown: StepDown(0x1000); break;
      case kKeyPageUp: StepUp(0x1000); break;
      case kKeyEnd:
        DumpOffset = 0;
        NextSegment();
        break;
      case kKeyHome:
        DumpOffset = 0;
        PreviousSegment();
        break;
      default: break;
    }
    if (key == kKeyEscape) return;
  }
}
