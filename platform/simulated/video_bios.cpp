// The video BIOS and the text screen: mode, cursor, the retrace status port.
#include <algorithm>
#include <string>

#include "platform/simulated/addresses.h"
#include "platform/simulated/pc.h"

namespace sim {
namespace {

using bda::kCursorEnd;
using bda::kCursorPositions;
using bda::kCursorStart;

// A byte of the text screen. The BIOS computes the offset in 16 bits, so
// whatever column count the data area holds, it writes into the video
// segment and nowhere else.
uint32_t ScreenByte(Pc& pc, uint32_t offset) {
  return Pc::Linear(pc.VideoSegment(), static_cast<uint16_t>(offset));
}

void WriteCells(Pc& pc, Registers& r) {
  uint8_t page = r.BH();
  uint16_t pos = pc.Read16(kCursorPositions + 2u * (page & 7));
  unsigned columns = pc.Read16(bda::kScreenColumns);
  unsigned cell = (pos >> 8) * columns + (pos & 0xFF);
  for (unsigned i = 0; i < r.cx && cell + i < 25u * columns; ++i) {
    pc.Write8(ScreenByte(pc, (cell + i) * 2), r.AL());
    pc.Write8(ScreenByte(pc, (cell + i) * 2 + 1), r.BL());
  }
}

void Teletype(Pc& pc, Registers& r) {
  uint16_t pos = pc.Read16(kCursorPositions);
  uint8_t col = static_cast<uint8_t>(pos), row = static_cast<uint8_t>(pos >> 8);
  uint8_t ch = r.AL();
  if (ch == 0x07) return;
  if (ch == 0x0D) col = 0;
  else if (ch == 0x0A) ++row;
  else if (ch == 0x08) { if (col) --col; }
  else {
    pc.Write8(ScreenByte(pc, (row * 80u + col) * 2), ch);
    if (++col >= 80) { col = 0; ++row; }
  }
  if (row > 24) {  // scroll the whole screen up one row
    for (uint32_t i = 0; i < 24u * 160u; ++i) pc.Write8(ScreenByte(pc, i), pc.Read8(ScreenByte(pc, 160 + i)));
    for (uint32_t i = 0; i < 80; ++i) pc.Write8(ScreenByte(pc, 24u * 160u + i * 2), ' ');
    row = 24;
  }
  pc.Write16(kCursorPositions, static_cast<uint16_t>((row << 8) | col));
}

// The mode control register as the BIOS sets it for modes 0 to 7 (bit 5:
// blinking on).
const uint8_t kModeControlValues[8] = {0x2C, 0x28, 0x2D, 0x29, 0x2A, 0x2E, 0x1E, 0x29};

bool IsVga(const VideoProfile& v) { return v.displayCombination != 0 || v.vgaFlags != 0; }

// Scan lines of the text mode set last. A VGA's mode set takes them from
// 0489h (bit 7: 200, bit 4: 400, neither: 350), where function 12h, BL =
// 30h, chooses them for the next one.
struct TextScanLines {
  uint16_t lines;
};

// Function 00h: the data area as the BIOS sets it for the mode, the cursor
// home on every page, and (unless AL bit 7 asks not to) the screen cleared.
// Graphics modes keep no cells the program could show; their memory here
// is the text screen's.
void SetMode(Pc& pc, uint8_t al, TextScanLines& scan) {
  uint8_t mode = al & 0x7F;
  static const uint8_t kFortyColumns[] = {0x00, 0x01, 0x04, 0x05, 0x0D, 0x13};
  uint16_t columns = 80;
  for (uint8_t m : kFortyColumns)
    if (m == mode) columns = 40;
  pc.Write8(0x449, mode);
  pc.Write16(0x44A, columns);
  pc.Write16(0x44C, columns == 40 ? 2048 : 4096);
  pc.Write16(0x44E, 0);
  pc.Write8(0x462, 0);
  for (uint32_t i = 0; i < 8; ++i) pc.Write16(kCursorPositions + 2 * i, 0);
  bool mono = mode == 7;
  pc.Write8(kCursorStart, mono ? 0x0B : 0x06);
  pc.Write8(kCursorEnd, mono ? 0x0C : 0x07);
  pc.Write8(bda::kModeControl, mode < 8 ? kModeControlValues[mode] : 0x29);
  if (IsVga(pc.profile().video)) {
    uint8_t flags = pc.Read8(bda::kVgaFlags);
    scan.lines = flags & 0x80 ? 200 : flags & 0x10 ? 400 : 350;
  }
  if (pc.profile().video.egaVga) {
    pc.Write8(0x484, 24);
    // A text mode's font fills the scan lines in 25 rows.
    pc.Write8(bda::kCharacterHeight, static_cast<uint8_t>(scan.lines <= 200 ? 8 : scan.lines <= 350 ? 14 : 16));
  }
  if (al & 0x80) return;
  for (uint32_t i = 0; i < columns * 25u; ++i) {
    pc.Write8(ScreenByte(pc, i * 2), ' ');
    pc.Write8(ScreenByte(pc, i * 2 + 1), 0x07);
  }
}

// Function 05h: the page shown, and where it starts in video memory.
void SelectPage(Pc& pc, uint8_t page) {
  if (page > 7) return;
  pc.Write8(0x462, page);
  pc.Write16(0x44E, static_cast<uint16_t>(page * pc.Read16(0x44C)));
}

// Where the VBE BIOS keeps its mode list and strings, in the VGA ROM.
const uint16_t kVbeModes = 0x7C00, kVbeStrings = 0x7D00, kVbeStringRoom = 0x80;

// The strings in the ROM, one room of 80h bytes each (zero-ended where
// they fit), and the mode list with its end mark.
void StoreVbeRom(Pc& pc, const VbeDescription& v) {
  const std::string* texts[] = {&v.oem, &v.vendor, &v.product, &v.revision};
  for (unsigned i = 0; i < 4; ++i)
    pc.StoreBytes(Pc::Linear(0xC000, static_cast<uint16_t>(kVbeStrings + i * kVbeStringRoom)), texts[i]->c_str(),
                  std::min<size_t>(texts[i]->size() + 1, kVbeStringRoom));
  uint16_t at = kVbeModes;
  for (uint16_t mode : v.modes) {
    pc.Store16(Pc::Linear(0xC000, at), mode);
    at = static_cast<uint16_t>(at + 2);
  }
  pc.Store16(Pc::Linear(0xC000, at), 0xFFFF);
}

// 4F00h: the information block at ES:DI, 512 bytes where the caller asks
// for VBE 2.0's ("VBE2") and the BIOS has it, with the strings copied into
// its OEM area then, as such BIOSes do; 256 bytes pointing into the ROM
// otherwise.
void VbeInformation(Pc& pc, Registers& r) {
  const VbeDescription& v = pc.profile().vbe;
  uint32_t b = Pc::Linear(r.es, r.di);
  bool two = v.version >= 0x0200 && pc.Read8(b) == 'V' && pc.Read8(b + 1) == 'B' && pc.Read8(b + 2) == 'E' &&
             pc.Read8(b + 3) == '2';
  unsigned size = two ? 512 : 256;
  for (unsigned i = 0; i < size; ++i) pc.Write8(b + i, 0);
  const char kSignature[] = "VESA";
  for (unsigned i = 0; i < 4; ++i) pc.Write8(b + i, static_cast<uint8_t>(kSignature[i]));
  pc.Write16(b + 0x04, v.version);
  auto pointer = [&](uint32_t at, uint16_t segment, uint16_t offset) {
    pc.Write16(b + at, offset);
    pc.Write16(b + at + 2, segment);
  };
  pc.Write16(b + 0x0A, static_cast<uint16_t>(v.capabilities));
  pc.Write16(b + 0x0C, static_cast<uint16_t>(v.capabilities >> 16));
  pointer(0x0E, 0xC000, kVbeModes);
  pc.Write16(b + 0x12, static_cast<uint16_t>(v.memoryKb / 64));
  const std::string* texts[] = {&v.oem, &v.vendor, &v.product, &v.revision};
  const uint32_t fields[] = {0x06, 0x16, 0x1A, 0x1E};
  if (v.version >= 0x0200) pc.Write16(b + 0x14, v.oemRevision);
  uint16_t area = 0x100;  // the block's OEM data area
  for (unsigned i = 0; i < (v.version >= 0x0200 ? 4u : 1u); ++i) {
    if (!two) {
      pointer(fields[i], 0xC000, static_cast<uint16_t>(kVbeStrings + i * kVbeStringRoom));
      continue;
    }
    size_t n = std::min<size_t>(texts[i]->size(), 0x3F);
    pointer(fields[i], r.es, static_cast<uint16_t>(r.di + area));
    for (size_t k = 0; k < n; ++k) pc.Write8(b + area + k, static_cast<uint8_t>((*texts[i])[k]));
    area = static_cast<uint16_t>(area + n + 1);
  }
  r.ax = 0x004F;
}

}  // namespace

void InstallVideoBios(Pc& pc) {
  const VideoProfile& v = pc.profile().video;
  bool mono = v.mode == 7;
  pc.Store8(bda::kVideoMode, v.mode);
  pc.Store16(bda::kScreenColumns, 80);
  pc.Store16(bda::kScreenBufferSize, 4096);
  pc.Store16(bda::kPageStart, 0);
  pc.Store16(kCursorPositions, 0x1700);  // a DOS prompt left the cursor on row 24
  pc.Store8(kCursorStart, mono ? 0x0B : 0x06);
  pc.Store8(kCursorEnd, mono ? 0x0C : 0x07);
  pc.Store8(bda::kActivePage, 0);
  pc.Store16(bda::kCrtControllerPort, mono ? port::kMonoCrtController : port::kColourCrtController);
  if (v.egaVga) {
    pc.Store8(bda::kScreenRows, 24);
    pc.Store8(bda::kCharacterHeight, v.characterHeight);
    pc.Store8(bda::kVgaFlags, v.vgaFlags);
    pc.Store8(bda::kCombinationIndex, v.combinationIndex);
  }
  pc.Store8(bda::kEgaInfo, v.egaInfo);
  pc.Store8(bda::kEgaSwitches, v.egaSwitches);
  // The mode control and colour select registers as the BIOS last set them.
  pc.Store8(bda::kModeControl, v.mode < 8 ? kModeControlValues[v.mode] : 0x29);
  pc.Store8(bda::kColourSelect, v.mode == 6 ? 0x3F : 0x30);
  // The EGA/VGA BIOS's save pointer table, in its ROM.
  if (v.egaVga) {
    pc.Store16(bda::kSavePointer, v.savePointerOffset);
    pc.Store16(bda::kSavePointer + 2, 0xC000);
  }

  // The screen as a DOS prompt leaves it: blanks in light grey on black.
  uint32_t screen = Pc::Linear(pc.VideoSegment(), 0);
  for (uint32_t i = 0; i < 80 * 25; ++i) {
    pc.Store8(screen + i * 2, ' ');
    pc.Store8(screen + i * 2 + 1, 0x07);
  }

  if (pc.profile().vbe.version) StoreVbeRom(pc, pc.profile().vbe);

  auto scan = std::make_shared<TextScanLines>(TextScanLines{static_cast<uint16_t>(IsVga(v) ? 400 : 350)});
  pc.HookInterrupt(0x10, [&pc, scan](Registers& r) {
    const VideoProfile& video = pc.profile().video;
    switch (r.AH()) {
      case 0x00:
        SetMode(pc, r.AL(), *scan);
        break;
      case 0x10:  // 03h: bit 7 of the attribute blinks (BL = 1) or brightens the background
        if (r.AL() == 0x03 && video.egaVga && r.BL() <= 1) {
          uint8_t control = pc.Read8(bda::kModeControl) & 0xDF;
          pc.Write8(bda::kModeControl, static_cast<uint8_t>(control | (r.BL() << 5)));
        }
        break;
      case 0x11: {  // ROM fonts 8x14, 8x8, 8x16 (VGA), loaded and made active: rows follow
        static const uint8_t kHeights[5] = {0, 14, 8, 0, 16};
        uint8_t font = r.AL() & 0x0F, height = font < 5 ? kHeights[font] : 0;
        if ((r.AL() & 0xE0) || !video.egaVga || height == 0 || (height == 16 && !IsVga(video))) break;
        uint8_t rows = static_cast<uint8_t>(scan->lines / height);
        pc.Write8(bda::kCharacterHeight, height);
        pc.Write8(bda::kScreenRows, static_cast<uint8_t>(rows - 1));
        pc.Write16(bda::kScreenBufferSize, static_cast<uint16_t>(rows * pc.Read16(bda::kScreenColumns) * 2));
        break;
      }
      case 0x05:
        SelectPage(pc, r.AL());
        break;
      case 0x01:
        pc.Write8(kCursorStart, r.CH());
        pc.Write8(kCursorEnd, r.CL());
        break;
      case 0x02:
        pc.Write16(kCursorPositions + 2u * (r.BH() & 7), r.dx);
        break;
      case 0x03:
        r.dx = pc.Read16(kCursorPositions + 2u * (r.BH() & 7));
        r.cx = static_cast<uint16_t>((pc.Read8(kCursorStart) << 8) | pc.Read8(kCursorEnd));
        break;
      case 0x09:
        WriteCells(pc, r);
        break;
      case 0x0E:
        Teletype(pc, r);
        break;
      case 0x04:  // light pen position: never triggered
        r.SetAH(0x00);
        r.bx = r.cx = r.dx = 0;
        break;
      case 0x0F:
        r.SetAL(pc.Read8(bda::kVideoMode));
        r.SetAH(static_cast<uint8_t>(pc.Read16(bda::kScreenColumns)));
        r.SetBH(pc.Read8(bda::kActivePage));
        break;
      case 0x12:  // alternate select 10h: what the EGA/VGA BIOS keeps of its adapter
        if (r.BL() == 0x30 && IsVga(video) && r.AL() <= 2) {  // scan lines of the next text mode
          static const uint8_t kBits[3] = {0x80, 0x00, 0x10};
          pc.Write8(bda::kVgaFlags, static_cast<uint8_t>((pc.Read8(bda::kVgaFlags) & 0x6F) | kBits[r.AL()]));
          r.SetAL(0x12);
        }
        if (r.BL() == 0x10 && pc.profile().video.egaVga) {
          uint8_t info = pc.Read8(bda::kEgaInfo), switches = pc.Read8(bda::kEgaSwitches);
          r.SetBH(static_cast<uint8_t>((info >> 1) & 0x01));  // 1: monochrome
          r.SetBL(static_cast<uint8_t>((info >> 5) & 0x03));  // memory: 64 KB << BL
          r.SetCH(static_cast<uint8_t>(switches >> 4));       // feature bits
          r.SetCL(static_cast<uint8_t>(switches & 0x0F));     // switch settings
        }
        break;
      case 0x1A:  // display combination, only where the BIOS has it
        if (r.AL() == 0x00 && pc.profile().video.displayCombination != 0) {
          if (pc.profile().video.combinationClearsAh) r.ax = 0x001A;
          else r.SetAL(0x1A);
          r.SetBL(pc.profile().video.displayCombination);
          r.SetBH(0x00);  // no second adapter
        }
        break;
      case 0x4F:  // the VESA BIOS extensions, where the card has them
        if (!pc.profile().vbe.version) break;
        if (r.AL() == 0x00) VbeInformation(pc, r);
        else if (r.AL() == 0x03) {
          r.bx = pc.Read8(bda::kVideoMode);
          r.ax = 0x004F;
        }
        break;
      default:
        break;
    }
  });

  // Status register: retrace bits that change on every read.
  auto retrace = std::make_shared<uint8_t>(0);
  pc.ServePort(mono ? port::kMonoStatus : port::kColourStatus, [retrace]() {
    *retrace ^= 0x09;
    return *retrace;
  });
}

}  // namespace sim
