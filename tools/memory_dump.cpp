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
  Text segment = HexWord(DumpSegment), offset = HexWord(DumpOffset), absolute = AbsoluteText();
  TextAt texts[3] = {{kSegmentColumn, kHeaderRow, segment.len, segment.ch},
                     {kOffsetColumn, kHeaderRow, offset.len, offset.ch},
                     {kAbsoluteColumn, kHeaderRow, absolute.len, absolute.ch}};
  WriteTextsAt(texts, 3);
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

// A dump row: the offset, the sixteen bytes in hexadecimal and the same
// bytes as characters with those below 20h shown as dots (so a row holds no
// control), as cells in one colour.
const uint8_t kRowLength = 74;

// The two hexadecimal digits of every byte value as cells, made anew when
// the colour changes.
struct HexCells {
  bool made;
  uint16_t colour;
  uint16_t pair[256][2];
};
HexCells hex;

void MakeHexCells(uint16_t colour) {
  const char* const kHex = "0123456789ABCDEF";
  for (unsigned v = 0; v < 256; ++v) {
    hex.pair[v][0] = static_cast<uint16_t>(colour | static_cast<uint8_t>(kHex[v >> 4]));
    hex.pair[v][1] = static_cast<uint16_t>(colour | static_cast<uint8_t>(kHex[v & 0x0F]));
  }
  hex.colour = colour;
  hex.made = true;
}

void FillDumpRow(uint8_t k, uint16_t* out) {
  uint16_t colour = hex.colour, blank = static_cast<uint16_t>(colour | ' '), bar = static_cast<uint16_t>(colour | kDoubleBar);
  uint16_t* p = out;
  uint16_t address = static_cast<uint16_t>(DumpOffset + 16u * k);
  __builtin_memcpy(p, hex.pair[address >> 8], 4);
  __builtin_memcpy(p + 2, hex.pair[address & 0xFF], 4);
  p += 4;
  *p++ = blank;
  *p++ = bar;
  *p++ = blank;
  const uint8_t* bytes = &DumpBuffer[16u * k];
  for (uint8_t half = 0; half < 2; ++half, ++p) {
    for (uint8_t i = 0; i < 8; ++i, p += 3) {
      __builtin_memcpy(p, hex.pair[*bytes++], 4);
      p[2] = blank;
    }
    *p = blank;  // the blank between the halves, or the one before the bar
  }
  --p;
  bytes -= 16;
  *p++ = bar;
  *p++ = blank;
  for (uint8_t i = 0; i < 16; ++i) *p++ = static_cast<uint16_t>(colour | (bytes[i] < 0x20 ? '.' : bytes[i]));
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
  PeekBytes(static_cast<uint16_t>(linear >> 4), static_cast<uint16_t>(linear & 0xF), DumpBuffer,
            sizeof DumpBuffer);
}

void DrawDump() {
  // The sixteen rows at column 4 of window rows 5 to 20, each one block
  // move, the cursor then at the start of the row below, as a line feed
  // after each row leaves it.
  static uint16_t rows[16][kRowLength];
  static const uint8_t kLength = kRowLength;
  static CellImage runs[16];
  static uint32_t layout = 0;  // that of the runs' places
  static bool direct = false;
  if (layout != ScreenLayout()) {
    layout = ScreenLayout();
    direct = true;
    for (uint8_t k = 0; k < 16; ++k) {
      runs[k] = CellImage{rows[k], &kLength, 0, 0};
      direct = DirectCellOffset(4, static_cast<uint8_t>(5 + k), kRowLength, runs[k].offset) && direct;
    }
  }
  uint16_t colour = static_cast<uint16_t>(TextAttribute << 8);
  if (!hex.made || hex.colour != colour) MakeHexCells(colour);
  for (uint8_t k = 0; k < 16; ++k) FillDumpRow(k, rows[k]);
  if (direct) {
    PokeImages(VideoSegment(), runs, 16);
    MoveCursor(4 + kRowLength, 20);
  } else {
    // Where the cells cannot go straight in: the rows' characters as texts.
    for (uint8_t k = 0; k < 16; ++k) {
      uint8_t chars[kRowLength];
      for (uint8_t i = 0; i < kRowLength; ++i) chars[i] = static_cast<uint8_t>(rows[k][i]);
      TextAt text = {4, static_cast<uint8_t>(5 + k), kRowLength, chars};
      WriteTextsAt(&text, 1, true);
    }
  }
  EndLine();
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
