#define _XOPEN_SOURCE_EXTENDED 1
#include "platform/terminal/frontend.h"

#include <clocale>
#include <cstring>
#include <curses.h>

#include "platform/simulated/cp437.h"
#include "platform/simulated/keyboard.h"
#include "platform/simulated/keys.h"

namespace term {
namespace {

// PC colour numbers (blue is 1, red is 4) to curses colour numbers.
const short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

struct KeyMapping {
  int curses;
  uint16_t pc;
};
const KeyMapping kKeys[] = {
    {KEY_UP, sim::key::kUp},         {KEY_DOWN, sim::key::kDown},
    {KEY_LEFT, sim::key::kLeft},     {KEY_RIGHT, sim::key::kRight},
    {KEY_HOME, sim::key::kHome},     {KEY_END, sim::key::kEnd},
    {KEY_PPAGE, sim::key::kPageUp},  {KEY_NPAGE, sim::key::kPageDown},
    {KEY_DC, sim::key::kDelete},     {KEY_BACKSPACE, sim::key::kBackspace},
    {KEY_ENTER, sim::key::kEnter},   {KEY_BTAB, 0x0F00},
};

// The terminal sees neither held shift keys nor lock keys, and the program
// takes F1 to F12 itself: Shift+F1 to Shift+F7 latch a shift key (press
// again to release it), Shift+F8 to Shift+F10 switch a lock.
const sim::ShiftKey kLatchedKeys[] = {
    sim::ShiftKey::kLeftShift, sim::ShiftKey::kRightShift, sim::ShiftKey::kLeftCtrl,
    sim::ShiftKey::kRightCtrl, sim::ShiftKey::kLeftAlt,    sim::ShiftKey::kRightAlt,
    sim::ShiftKey::kSysReq};
const sim::LockKey kLockKeys[] = {sim::LockKey::kNumLock, sim::LockKey::kCapsLock,
                                  sim::LockKey::kScrollLock};

// Shift+F1 is F13 for curses.
bool TakeShiftFunctionKey(sim::Pc& pc, wint_t ch) {
  int n = static_cast<int>(ch) - KEY_F(13);
  if (n < 0 || n >= 10) return false;
  if (n < 7) {
    sim::SetShiftKey(pc, kLatchedKeys[n], !sim::ShiftKeyDown(pc, kLatchedKeys[n]));
  } else {
    sim::ToggleLock(pc, kLockKeys[n - 7]);
  }
  return true;
}

}  // namespace

void Frontend::Start() {
  setlocale(LC_ALL, "");
  set_escdelay(10);  // Escape drives this program; a second's delay is far too slow
  initscr();
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  hasColour_ = has_colors();
  if (hasColour_) {
    start_color();
    colours16_ = COLORS >= 16 && COLOR_PAIRS >= 129;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < (colours16_ ? 16 : 8); ++fg) {
        short cfg = static_cast<short>(kCursesColour[fg & 7] + ((fg & 8) ? 8 : 0));
        init_pair(static_cast<short>(1 + bg * 16 + fg), cfg, kCursesColour[bg]);
      }
  }
  // Press and release of each button, at once rather than as clicks, so the
  // simulated driver knows which buttons are held.
  mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON2_PRESSED | BUTTON2_RELEASED |
                BUTTON3_PRESSED | BUTTON3_RELEASED,
            nullptr);
  mouseinterval(0);
  ctrlLeft_ = key_defined("kLFT5");
  ctrlRight_ = key_defined("kRIT5");
  started_ = true;
  shown_.fill(0xFFFF);
  WaitForSize();
  Draw(true);
}

void Frontend::Stop() {
  if (!started_) return;
  mousemask(0, nullptr);
  curs_set(1);
  endwin();
  started_ = false;
}

bool Frontend::SizeIsEnough() {
  int rows, cols;
  getmaxyx(stdscr, rows, cols);
  return rows >= 25 && cols >= 80;
}

void Frontend::WaitForSize() {
  while (!SizeIsEnough()) {
    erase();
    mvaddstr(0, 0, "VELKOR braucht ein Terminal mit mindestens 80 x 25 Zeichen.");
    mvaddstr(1, 0, "Bitte das Fenster vergrößern ...");
    refresh();
    timeout(200);
    int ch = getch();
    nodelay(stdscr, TRUE);
    if (ch == 3) pc_.breakRequested = true;
    if (pc_.breakRequested) return;
  }
}

short Frontend::PairFor(uint8_t attr) {
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  if (!colours16_) fg &= 7;
  return static_cast<short>(1 + bg * 16 + fg);
}

void Frontend::Draw(bool all) {
  uint32_t base = sim::Pc::Linear(pc_.VideoSegment(), 0);
  bool changed = false;
  bool cellsMayDiffer = all || pc_.videoChanges != shownChanges_;
  shownChanges_ = pc_.videoChanges;
  for (int i = 0; cellsMayDiffer && i < 80 * 25; ++i) {
    uint16_t cell = static_cast<uint16_t>(*pc_.Raw(base + i * 2) | (*pc_.Raw(base + i * 2 + 1) << 8));
    if (!all && cell == shown_[i]) continue;
    shown_[i] = cell;
    changed = true;
    uint8_t attr = static_cast<uint8_t>(cell >> 8);
    wchar_t glyph[2] = {static_cast<wchar_t>(sim::Cp437ToUnicode(static_cast<uint8_t>(cell))), 0};
    attr_t a = A_NORMAL;
    if (!colours16_ && (attr & 0x08)) a |= A_BOLD;
    if (attr & 0x80) a |= A_BLINK;
    if (!hasColour_ && (attr & 0x70)) a |= A_REVERSE;
    cchar_t cc;
    setcchar(&cc, glyph, a, hasColour_ ? PairFor(attr) : 0, nullptr);
    mvadd_wch(i / 80, i % 80, &cc);
  }
  uint16_t cursor = static_cast<uint16_t>(*pc_.Raw(0x450) | (*pc_.Raw(0x451) << 8));
  uint8_t start = *pc_.Raw(0x461);
  if (all || changed || cursor != shownCursor_ || start != shownCursorStart_) {
    shownCursor_ = cursor;
    shownCursorStart_ = start;
    bool hidden = (start & 0x20) != 0;
    curs_set(hidden ? 0 : 1);
    move(cursor >> 8, cursor & 0xFF);
    refresh();
  }
}

void Frontend::HandleKey(int status, wint_t ch) {
  if (status == KEY_CODE_YES) {
    if (ch == KEY_RESIZE) {
      WaitForSize();
      clear();
      Draw(true);
      return;
    }
    if (ch == KEY_MOUSE) {
      TakeMouse();
      return;
    }
    if (ch == KEY_IC) {
      pc_.PressInsert();
      return;
    }
    if (TakeShiftFunctionKey(pc_, ch)) return;
    if (ch >= static_cast<wint_t>(KEY_F(1)) && ch <= static_cast<wint_t>(KEY_F(12))) {
      pc_.PushKey(sim::key::Function(static_cast<int>(ch - KEY_F(0))));
      return;
    }
    if (ctrlLeft_ > 0 && ch == static_cast<wint_t>(ctrlLeft_)) { pc_.PushKey(sim::key::kCtrlLeft); return; }
    if (ctrlRight_ > 0 && ch == static_cast<wint_t>(ctrlRight_)) { pc_.PushKey(sim::key::kCtrlRight); return; }
    for (const KeyMapping& k : kKeys)
      if (static_cast<wint_t>(k.curses) == ch) {
        pc_.PushKey(k.pc);
        return;
      }
    return;
  }
  if (ch == 3) {  // Ctrl-C: a break, as DOS signals it
    pc_.breakRequested = true;
    return;
  }
  if (ch == '\r' || ch == '\n') { pc_.PushKey(sim::key::kEnter); return; }
  if (ch == 127 || ch == 8) { pc_.PushKey(sim::key::kBackspace); return; }
  if (ch < 0x80) {
    pc_.PushKey(sim::KeyForChar(static_cast<uint8_t>(ch)));
    return;
  }
  int cp = sim::UnicodeToCp437(static_cast<char32_t>(ch));
  if (cp >= 0) pc_.PushKey(static_cast<uint16_t>(cp));
}

void Frontend::TakeMouse() {
  // curses buttons 1, 2, 3 are left, middle, right; the driver's bits are
  // left, right, middle.
  static const struct {
    mmask_t pressed, released;
    uint8_t bit;
  } kButtons[] = {{BUTTON1_PRESSED, BUTTON1_RELEASED, sim::mouse::kLeft},
                  {BUTTON2_PRESSED, BUTTON2_RELEASED, sim::mouse::kMiddle},
                  {BUTTON3_PRESSED, BUTTON3_RELEASED, sim::mouse::kRight}};
  MEVENT ev;
  while (getmouse(&ev) == OK) {
    for (const auto& b : kButtons) {
      if (ev.bstate & b.pressed) pc_.mouse.held = static_cast<uint8_t>(pc_.mouse.held | b.bit);
      if (ev.bstate & b.released) pc_.mouse.held = static_cast<uint8_t>(pc_.mouse.held & ~b.bit);
    }
    if (ev.x >= 0 && ev.x < 80 && ev.y >= 0 && ev.y < 25) {
      pc_.mouse.x = static_cast<uint16_t>(ev.x * 8);
      pc_.mouse.y = static_cast<uint16_t>(ev.y * 8);
    }
  }
}

void Frontend::TakeInput(int timeoutMs) {
  wint_t ch;
  timeout(timeoutMs);
  int status = get_wch(&ch);
  nodelay(stdscr, TRUE);
  while (status != ERR) {
    HandleKey(status, ch);
    status = get_wch(&ch);
  }
}

void Frontend::Idle(sim::IdleKind kind) {
  if (!started_) return;
  Draw(false);
  // Polling with nothing to do: sleep in the terminal's input wait (a key
  // ends the wait at once, so it still shows within a millisecond) while an
  // idle page costs almost nothing; 30 ms keeps live values live.
  TakeInput(kind == sim::IdleKind::KeyPoll ? 30 : 0);
  Draw(false);
}

}  // namespace term
