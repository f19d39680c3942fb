// Text screen and keyboard over machine access. The logical cursor follows
// the BIOS cursor whenever someone else (the field editor) moved it there;
// the hardware cursor is brought up to date only before the program polls
// or waits, so a redraw costs no BIOS call per field.
#include "screen/screen.h"

#include "frame/exit.h"
#include "probes/machine.h"
#include "screen/video_state.h"

uint8_t TextAttribute = 0x07;
uint8_t StartAttribute = 0x07;
bool DirectWrites = true;
bool SnowCheck = true;

namespace {

const uint16_t kBiosData = 0x0000;
const uint16_t kCursorWords = 0x0450;  // one per page: low byte column, high byte row

struct ScreenState {
  uint16_t segment;
  uint16_t base;        // offset of the page shown in the segment
  uint8_t page;
  uint16_t cursorWord;  // the page's cursor in the BIOS data area
  uint8_t columns, rows;
  uint8_t x1, y1, x2, y2;  // window, 0-based absolute, inclusive
  uint8_t cx, cy;          // logical cursor, 0-based absolute
  uint16_t synced;         // cursor word as last set through the BIOS
  bool dirty;              // logical cursor not yet given to the BIOS
  bool cga;                // colour adapter that needs the retrace wait
  bool tickWaits;          // a PC, XT or PCjr BIOS: waits count timer ticks
  uint8_t pendingScan;     // second half of an extended key
  bool hasPending;
};
ScreenState s;
uint32_t layoutChanges = 0;  // survives InitScreen, so a new screen is a new layout

uint16_t CursorWord(uint8_t x, uint8_t y) { return static_cast<uint16_t>((y << 8) | x); }

uint16_t CellOffset(unsigned x, unsigned y) { return static_cast<uint16_t>(s.base + (y * s.columns + x) * 2); }

// Adopts the BIOS cursor when it was moved behind our back.
void FollowBiosCursor() {
  uint16_t bios = PeekWord(kBiosData, s.cursorWord);
  if (bios != s.synced) {
    s.synced = bios;
    s.cx = static_cast<uint8_t>(bios);
    s.cy = static_cast<uint8_t>(bios >> 8);
    s.dirty = false;
  }
}

// A video BIOS service on the screen's page (BH), BL joined to it, with
// AX, CX and DX set and every other register zero.
void VideoService(uint16_t ax, uint16_t cx, uint16_t dx, uint8_t bl = 0) {
  Registers r = ZeroRegisters();
  r.ax = ax;
  r.bx = static_cast<uint16_t>(s.page << 8 | bl);
  r.cx = cx;
  r.dx = dx;
  CallInterrupt(0x10, r);
}

void SyncCursor() {
  FollowBiosCursor();
  if (!s.dirty) return;
  // Moved and back again (a redraw ends where the last one did): the BIOS
  // has it already.
  if (CursorWord(s.cx, s.cy) == s.synced) {
    s.dirty = false;
    return;
  }
  VideoService(0x0200, 0, CursorWord(s.cx, s.cy));
  s.synced = PeekWord(kBiosData, s.cursorWord);
  s.dirty = false;
}

void WaitRetrace() {
  // Bounded, so a card without a status register cannot hang the program.
  for (unsigned i = 0; i < 2000 && (PortIn(0x3DA) & 1); ++i) {
  }
  for (unsigned i = 0; i < 2000 && !(PortIn(0x3DA) & 1); ++i) {
  }
}

void PutCell(uint8_t x, uint8_t y, uint8_t ch, uint8_t attr) {
  if (DirectWrites) {
    if (SnowCheck && s.cga) WaitRetrace();
    PokeWord(s.segment, CellOffset(x, y), static_cast<uint16_t>(ch | (attr << 8)));
    return;
  }
  VideoService(0x0200, 0, CursorWord(x, y));
  VideoService(static_cast<uint16_t>(0x0900 | ch), 1, 0, attr);
  s.synced = PeekWord(kBiosData, s.cursorWord);
  s.dirty = true;
}

void ScrollUp() {
  for (uint8_t y = s.y1; y < s.y2; ++y)
    for (uint8_t x = s.x1; x <= s.x2; ++x) {
      uint16_t from = CellOffset(x, y + 1u);
      uint16_t cell = PeekWord(s.segment, from);
      PutCell(x, y, static_cast<uint8_t>(cell), static_cast<uint8_t>(cell >> 8));
    }
  for (uint8_t x = s.x1; x <= s.x2; ++x) PutCell(x, s.y2, ' ', TextAttribute);
}

void NextRow() {
  if (s.cy < s.y2)
    ++s.cy;
  else
    ScrollUp();
}

// The model bytes of the PC, the XT (two BIOS versions) and the PCjr: their
// BIOSes have no wait service (one emulator's PCjr never returns from it).
const uint8_t kTickWaitModels[] = {0xFF, 0xFE, 0xFB, 0xFD};

bool IsControl(uint8_t ch) { return ch == 0x07 || ch == 0x08 || ch == 0x0A || ch == 0x0D; }

// Writes one character at the logical cursor; the caller has followed the BIOS.
void Put(uint8_t ch) {
  switch (ch) {
    case 0x07: {
      VideoService(0x0E07, 0, 0);
      s.synced = PeekWord(kBiosData, s.cursorWord);
      s.dirty = true;
      return;
    }
    case 0x08:
      if (s.cx > s.x1) --s.cx;
      break;
    case 0x0A:
      NextRow();
      break;
    case 0x0D:
      s.cx = s.x1;
      break;
    default:
      PutCell(s.cx, s.cy, ch, TextAttribute);
      if (s.cx < s.x2) {
        ++s.cx;
      } else {
        s.cx = s.x1;
        NextRow();
      }
  }
  s.dirty = true;
}

void (*previousExitProc)() = 0;

// The screen layer's own exit procedure: the cursor goes where the last
// text left it, so the shell's prompt follows the report.
void ScreenExit() {
  SyncCursor();
  ExitProc = previousExitProc;
}

// The screen the BIOS shows now, as the whole window, the cursor its own.
void AdoptScreen() {
  ++layoutChanges;
  uint8_t mode = PeekByte(kBiosData, 0x0449);
  s.segment = (mode == 7) ? 0xB000 : 0xB800;
  s.page = PeekByte(kBiosData, 0x0462) & 7;
  s.base = PeekWord(kBiosData, 0x044E);
  s.cursorWord = static_cast<uint16_t>(kCursorWords + 2 * s.page);
  uint16_t cols = PeekWord(kBiosData, 0x044A);
  s.columns = (cols >= 40 && cols <= 132) ? static_cast<uint8_t>(cols) : 80;
  uint8_t rowsByte = PeekByte(kBiosData, 0x0484);
  s.rows = (rowsByte >= 24 && rowsByte <= 59) ? static_cast<uint8_t>(rowsByte + 1) : 25;
  s.cga = (s.segment == 0xB800) && PeekByte(kBiosData, 0x0487) == 0;
  s.x1 = 0;
  s.y1 = 0;
  s.x2 = static_cast<uint8_t>(s.columns - 1);
  s.y2 = static_cast<uint8_t>(s.rows - 1);
  s.synced = static_cast<uint16_t>(~PeekWord(kBiosData, s.cursorWord));
  FollowBiosCursor();
}

// The screen the user had at the start, and what EnterTextScreen changed.
VideoState userVideo;
enum Switched : uint8_t { kNothing, kPage, kMode } switched = kNothing;

bool IsTextScreen(const VideoState& v) {
  return (v.mode == 2 || v.mode == 3 || v.mode == 7) && v.columns == 80 && (v.rows == 24 || v.rows == 0);
}

// The 80-column text mode in place of a screen that is none: monochrome
// stays monochrome, grey stays grey.
uint8_t TextModeFor(const VideoState& v) {
  if (v.mode == 7 || PeekWord(kBiosData, 0x0463) == 0x3B4) return 7;
  if (v.mode == 0) return 2;
  return 3;
}

void PageCall(uint8_t page) {
  CallWithAx(0x10, static_cast<uint16_t>(0x0500 | page));
}

}  // namespace

void InitScreen() {
  s = ScreenState();
  previousExitProc = ExitProc;
  ExitProc = ScreenExit;
  uint8_t model = PeekByte(0xF000, 0xFFFE);
  for (uint8_t m : kTickWaitModels)
    if (m == model) s.tickWaits = true;
  AdoptScreen();
  userVideo = CurrentVideo();
  switched = kNothing;
  // A graphics mode has no attribute under its cursor: the colours of a
  // text mode freshly set instead.
  uint8_t under = IsTextMode(userVideo.mode) ? PeekByte(s.segment, static_cast<uint16_t>(CellOffset(s.cx, s.cy) + 1)) : 0x07;
  // Likewise where the foreground is the background and nothing would show
  // (DOSBox's EGA sets mode 7 black on black).
  if (((under ^ under >> 4) & 7) == 0) under = 0x07;
  StartAttribute = under & 0x7F;
  TextAttribute = StartAttribute;
  DirectWrites = true;
  SnowCheck = false;
}

void EnterTextScreen() {
  if (IsTextScreen(userVideo)) {
    if (userVideo.page == 0) return;
    PageCall(0);
    switched = kPage;
  } else {
    VideoState text = userVideo;
    text.mode = TextModeFor(userVideo);
    text.page = 0;
    text.rows = 24;
    text.columns = 80;
    SetVideo(text);
    switched = kMode;
  }
  AdoptScreen();
}

void GiveBackScreen() {
  if (switched == kNothing) return;
  // A graphics mode is not set again: its picture went with the first mode
  // set, and the report and the DOS prompt need text.
  if (switched == kPage) PageCall(userVideo.page);
  else if (IsTextMode(userVideo.mode)) SetVideo(userVideo);
  switched = kNothing;
  AdoptScreen();
}

uint8_t ScreenWidth() { return s.columns; }
uint8_t ScreenHeight() { return s.rows; }

uint16_t VideoSegment() { return s.segment; }

void WriteAbsolute(uint8_t column, uint8_t row, uint8_t ch) {
  if (column < 1 || row < 1 || column > s.columns || row > s.rows) return;
  PutCell(static_cast<uint8_t>(column - 1), static_cast<uint8_t>(row - 1), ch, TextAttribute);
}

uint8_t WindowBottom() { return static_cast<uint8_t>(s.y2 + 1); }

void SetWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  if (x1 < 1 || y1 < 1 || x1 > x2 || y1 > y2 || x2 > s.columns || y2 > s.rows) return;
  s.x1 = static_cast<uint8_t>(x1 - 1);
  s.y1 = static_cast<uint8_t>(y1 - 1);
  s.x2 = static_cast<uint8_t>(x2 - 1);
  s.y2 = static_cast<uint8_t>(y2 - 1);
  s.cx = s.x1;
  s.cy = s.y1;
  s.dirty = true;
  ++layoutChanges;
}

uint32_t ScreenLayout() {
  return layoutChanges << 2 | (DirectWrites ? 2u : 0u) | (SnowCheck ? 1u : 0u);
}

bool DirectCellOffset(uint8_t column, uint8_t row, uint8_t width, uint16_t& offset) {
  if (!DirectWrites || (SnowCheck && s.cga)) return false;
  unsigned x = s.x1 + column - 1u, y = s.y1 + row - 1u;
  if (column < 1 || row < 1 || y > s.y2 || x + width > s.x2) return false;
  offset = CellOffset(x, y);
  return true;
}

void MoveCursor(uint8_t column, uint8_t row) {
  if (column < 1 || row < 1) return;
  unsigned x = s.x1 + column - 1u, y = s.y1 + row - 1u;
  if (x > s.x2 || y > s.y2) return;
  FollowBiosCursor();
  s.cx = static_cast<uint8_t>(x);
  s.cy = static_cast<uint8_t>(y);
  s.dirty = true;
}

uint8_t CursorRow() {
  FollowBiosCursor();
  return static_cast<uint8_t>(s.cy - s.y1 + 1);
}

uint8_t CursorColumn() {
  FollowBiosCursor();
  return static_cast<uint8_t>(s.cx - s.x1 + 1);
}

void ClearWindow() {
  FollowBiosCursor();  // a cursor DOS moved (its "^C") must not win over the home position
  for (uint8_t y = s.y1; y <= s.y2; ++y)
    for (uint8_t x = s.x1; x <= s.x2; ++x) PutCell(x, y, ' ', TextAttribute);
  s.cx = s.x1;
  s.cy = s.y1;
  s.dirty = true;
}

void WriteChar(uint8_t ch) {
  FollowBiosCursor();
  Put(ch);
}

void WriteText(const uint8_t* p, unsigned n) {
  FollowBiosCursor();
  bool runs = DirectWrites && !(SnowCheck && s.cga);
  unsigned i = 0;
  while (i < n) {
    // A run of ordinary characters up to the window's edge: one machine call.
    unsigned run = 0, room = s.x2 - s.cx + 1u, limit = runs ? n - i : 0;
    if (limit > room) limit = room;
    while (run < limit && !IsControl(p[i + run])) ++run;
    if (run == 0) {
      Put(p[i++]);
      continue;
    }
    PokeCells(s.segment, CellOffset(s.cx, s.cy), p + i,
              static_cast<uint8_t>(run), TextAttribute);
    i += run;
    s.dirty = true;
    if (run < room) {
      s.cx = static_cast<uint8_t>(s.cx + run);
    } else {
      s.cx = s.x1;
      NextRow();
    }
  }
}

void WriteTextsAt(const TextAt* texts, uint8_t count, bool plain) {
  FollowBiosCursor();
  bool runs = DirectWrites && !(SnowCheck && s.cga);
  const TextAt* t = texts;
  const TextAt* end = texts + count;
  while (t != end) {
    // Texts inside the window and short of its right edge go straight in as
    // one batch of runs, up to one that may hold a control or lies
    // elsewhere; that one takes the careful way.
    CellRun cells[3 * 15];
    uint8_t n = 0;
    const TextAt* first = t;
    for (; runs && t != end && n < sizeof cells / sizeof cells[0]; ++t, ++n) {
      unsigned x = s.x1 + t->column - 1u, y = s.y1 + t->row - 1u;
      if (t->column < 1 || t->row < 1 || y > s.y2 || x + t->len > s.x2) break;
      cells[n] = CellRun{t->chars, CellOffset(x, y), t->len, plain};
    }
    if (n > 0) {
      uint8_t done = PokeRuns(s.segment, cells, n, TextAttribute);
      t = first + done;
      // The cursor ends behind the last text written, as WriteText leaves it.
      const TextAt* last = t - 1;
      if (done > 0) {
        s.cx = static_cast<uint8_t>(s.x1 + last->column - 1u + last->len);
        s.cy = static_cast<uint8_t>(s.y1 + last->row - 1u);
        s.dirty = true;
      }
    }
    if (t == end) break;
    MoveCursor(t->column, t->row);
    WriteText(t->chars, t->len);
    ++t;
  }
}

void EndLine() {
  WriteChar(0x0D);
  WriteChar(0x0A);
}

void UseLowIntensity() { TextAttribute &= 0x77; }
void UseHighIntensity() { TextAttribute |= 0x08; }
void UseStartAttribute() { TextAttribute = StartAttribute; }

bool KeyWaiting() {
  CheckBreak();
  SyncCursor();
  if (s.hasPending) return true;
  Registers r = CallWithAx(0x16, 0x0100);
  return !r.Zero();
}

uint8_t GetKey() {
  CheckBreak();
  SyncCursor();
  if (s.hasPending) {
    s.hasPending = false;
    return s.pendingScan;
  }
  Registers r = CallWithAx(0x16, 0x0000);
  // The BIOS stores Ctrl-Break as 0000h; Ctrl-C, which DOS would take as a
  // break had it seen it first, is one too.
  if (r.ax == 0x0000 || r.AL() == 0x03) BreakTermination();
  CheckBreak();
  if (r.AL() == 0) {
    s.pendingScan = r.AH();
    s.hasPending = true;
  }
  return r.AL();
}

void SyncHardwareCursor() { SyncCursor(); }

void WaitMs(uint16_t ms) {
  CheckBreak();
  SyncCursor();
  bool waited = false;
  if (!s.tickWaits) {
    uint32_t micros = static_cast<uint32_t>(ms) * 1000u;
    Registers r = ZeroRegisters();
    r.ax = 0x8600;
    r.cx = static_cast<uint16_t>(micros >> 16);
    r.dx = static_cast<uint16_t>(micros);
    CallInterrupt(0x15, r);
    waited = !r.Carry();  // an AT-class BIOS without the service sets carry
  }
  if (!waited) {
    // Timer ticks of 55 ms instead.
    uint16_t ticks = static_cast<uint16_t>((static_cast<uint32_t>(ms) * 182u + 9999u) / 10000u);
    uint16_t start = PeekWord(kBiosData, 0x046C);
    while (static_cast<uint16_t>(PeekWord(kBiosData, 0x046C) - start) < ticks) {
    }
  }
  CheckBreak();
}
