#define _XOPEN_SOURCE_EXTENDED 1
#include "platform/terminal/frontend.h"

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include "platform/simulated/cp437.h"
#include "platform/terminal/key_sequences.h"
#include "platform/terminal/narrow_glyphs.h"
#include "platform/terminal/terminal_reset.h"

namespace term {
namespace {

// PC colour numbers (blue is 1, red is 4) to curses colour numbers.
const short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// How long the rest of a sequence may take under the kitty protocol.
const int kSequenceRestMs = 100;

// The key codes that curses gives the sequences of our own table.
const int kSequenceBase = 0x4000;

// What curses decodes from the terminfo entry alone, for sequences that
// our table does not hold.
struct CursesKey {
  int curses;
  sim::NamedKey key;
  bool shift;
};
const CursesKey kCursesKeys[] = {
    {KEY_UP, sim::NamedKey::kUp, false},         {KEY_DOWN, sim::NamedKey::kDown, false},
    {KEY_LEFT, sim::NamedKey::kLeft, false},     {KEY_RIGHT, sim::NamedKey::kRight, false},
    {KEY_HOME, sim::NamedKey::kHome, false},     {KEY_END, sim::NamedKey::kEnd, false},
    {KEY_PPAGE, sim::NamedKey::kPageUp, false},  {KEY_NPAGE, sim::NamedKey::kPageDown, false},
    {KEY_IC, sim::NamedKey::kInsert, false},     {KEY_DC, sim::NamedKey::kDelete, false},
    {KEY_BACKSPACE, sim::NamedKey::kBackspace, false}, {KEY_ENTER, sim::NamedKey::kEnter, false},
    {KEY_BTAB, sim::NamedKey::kTab, true},
};

// The keys a curses code stands for: a named key with its modifiers, or a
// character of the keypad. False for none (mouse, resize, unknown).
bool KeyOfCode(wint_t code, sim::NamedKey* key, sim::KeyModifiers* held, char* ch) {
  *held = {};
  *ch = 0;
  const std::vector<KeySequence>& table = KnownSequences();
  if (code >= static_cast<wint_t>(kSequenceBase) && code < kSequenceBase + table.size()) {
    const KeySequence& s = table[code - kSequenceBase];
    *key = s.key;
    *held = s.held;
    *ch = s.ch;
    return true;
  }
  if (code >= static_cast<wint_t>(KEY_F(1)) && code <= static_cast<wint_t>(KEY_F(12))) {
    *key = static_cast<sim::NamedKey>(static_cast<int>(sim::NamedKey::kF1) + static_cast<int>(code - KEY_F(1)));
    return true;
  }
  for (const CursesKey& k : kCursesKeys)
    if (static_cast<wint_t>(k.curses) == code) {
      *key = k.key;
      held->shift = k.shift;
      return true;
    }
  return false;
}

// Without the kitty protocol the terminal sees neither held shift keys nor
// lock keys: Shift+F1 to Shift+F7 latch a shift key (press again to release
// it), Shift+F8 to Shift+F10 switch a lock.
const sim::ShiftKey kLatchedKeys[] = {
    sim::ShiftKey::kLeftShift, sim::ShiftKey::kRightShift, sim::ShiftKey::kLeftCtrl,
    sim::ShiftKey::kRightCtrl, sim::ShiftKey::kLeftAlt,    sim::ShiftKey::kRightAlt,
    sim::ShiftKey::kSysReq};
const sim::LockKey kLockKeys[] = {sim::LockKey::kNumLock, sim::LockKey::kCapsLock,
                                  sim::LockKey::kScrollLock};

void WriteToTerminal(const char* text) {
  fflush(stdout);
  size_t n = strlen(text);
  while (n > 0) {
    ssize_t w = write(STDOUT_FILENO, text, n);
    if (w <= 0) return;
    text += w;
    n -= static_cast<size_t>(w);
  }
}

// Set by the signals of a stop and a continue; acted on between two draws,
// where curses may be called.
volatile sig_atomic_t stopAsked = 0;
volatile sig_atomic_t continued = 0;

void OnStopSignal(int) { stopAsked = 1; }
void OnContinueSignal(int) { continued = 1; }

// The terminal hung up or closed: curses only reports no key, at once, for
// ever.
bool TerminalGone() {
  struct pollfd in = {STDIN_FILENO, POLLIN, 0};
  return poll(&in, 1, 0) > 0 && (in.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void Frontend::Start() {
  setlocale(LC_ALL, "");
  utf8_ = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  // Escape drives this program: a second's wait for a following byte is far
  // too slow; 15 ms still keeps a sequence whole on a local network.
  set_escdelay(15);
  // Our own stop handling, set before curses starts so that curses keeps
  // out of it: it would leave the kitty protocol on while the shell has
  // the terminal, and it cannot see a SIGSTOP at all.
  signal(SIGTSTP, OnStopSignal);
  signal(SIGCONT, OnContinueSignal);
  initscr();
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  hasColour_ = has_colors();
  if (hasColour_) {
    start_color();
    use_default_colors();  // pair 0, outside the PC screen, in the terminal's own colours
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
  const std::vector<KeySequence>& table = KnownSequences();
  for (size_t i = 0; i < table.size(); ++i) define_key(table[i].bytes.c_str(), kSequenceBase + static_cast<int>(i));
  started_ = true;
  shown_.fill(0xFFFF);
  tty::NoteTerminalReset(false);
  AskForKittyProtocol();
  WaitForSize();
  Draw(true);
}

void Frontend::AskForKittyProtocol() {
  // The flags query, then the device attributes, which every terminal
  // answers: a terminal that knows no flags answers only the second at once.
  WriteToTerminal(tty::kAltModesOn);
  WriteToTerminal("\033[?u\033[c");
  int64_t end = NowMs() + 250;  // for a terminal that answers nothing
  for (int64_t now = NowMs(); !answered_ && now < end && !pc_.breakRequested; now = NowMs())
    TakeInput(static_cast<int>(end - now));
}

void Frontend::Stop() {
  if (!started_) return;
  if (kitty_) WriteToTerminal("\033[<u");
  WriteToTerminal(tty::kAltModesBack);
  kitty_ = false;
  mousemask(0, nullptr);
  curs_set(1);
  endwin();
  tty::ForgetTerminalReset();
  started_ = false;
  tty::ClearIfNoAlternateScreen();
  signal(SIGTSTP, SIG_DFL);
  signal(SIGCONT, SIG_DFL);
}

void Frontend::TakeSignals() {
  if (!stopAsked && !continued) return;
  // The terminal goes back to the shell as at the end, and is taken again
  // afresh: after a stop without warning the shell has set its own modes
  // and written over the screen.
  bool stop = stopAsked;
  stopAsked = 0;
  if (kitty_) WriteToTerminal("\033[<u");
  WriteToTerminal(tty::kAltModesBack);
  endwin();
  if (stop) {
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    signal(SIGTSTP, OnStopSignal);
  }
  continued = 0;
  refresh();  // curses' way back: the program's modes, keypad and mouse
  WriteToTerminal(tty::kAltModesOn);
  if (kitty_) WriteToTerminal("\033[>31u");
  lockKeysSeen_ = false;  // the locks may have changed meanwhile: start again from the terminal's
  if (inSizeWait_) return;  // the wait draws its own message
  clear();
  Draw(true);
}

bool Frontend::SizeIsEnough() {
  int rows, cols;
  getmaxyx(stdscr, rows, cols);
  return rows >= 25 && cols >= 80;
}

// A line of the size message, broken between words to the window's width
// (a word wider than the window is cut), from the given row on.
void Frontend::ShowWrapped(const char* text, int* row) {
  int rows, cols;
  getmaxyx(stdscr, rows, cols);
  int col = 0;
  for (const char* at = text; *at && *row < rows;) {
    const char* end = at;
    int width = 0;  // in columns: UTF-8 continuation bytes take none
    for (; *end && *end != ' '; ++end) width += (static_cast<unsigned char>(*end) & 0xC0) != 0x80;
    if (col > 0 && col + 1 + width > cols) {
      col = 0;
      if (++*row >= rows) break;
    } else if (col > 0) {
      ++col;
    }
    // The bytes of the columns left in the row.
    const char* cut = at;
    for (int left = cols - col; cut < end; ++cut)
      if ((static_cast<unsigned char>(*cut) & 0xC0) != 0x80 && left-- == 0) break;
    mvaddnstr(*row, col, at, static_cast<int>(cut - at));
    col += width < cols - col ? width : cols - col;
    at = *end ? end + 1 : end;
  }
  ++*row;
}

void Frontend::WaitForSize() {
  // Keys still count meanwhile (Ctrl-C in any form ends the program).
  inSizeWait_ = true;
  bool waited = false;
  while (!SizeIsEnough() && !pc_.breakRequested) {
    waited = true;
    erase();
    int row = 0;
    ShowWrapped("VELKOR braucht ein Terminal mit mindestens 80 x 25 Zeichen.", &row);
    ShowWrapped(utf8_ ? "Bitte das Fenster vergrößern ..." : "Bitte das Fenster vergroessern ...", &row);
    refresh();
    TakeInput(200);
  }
  // The screen taken afresh at its new size: curses set the terminal up for
  // the small one, and tmux then leaves rows of ours on the shell's screen.
  if (waited) {
    endwin();
    refresh();
  }
  inSizeWait_ = false;
}

short Frontend::PairFor(uint8_t attr) {
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  if (!colours16_) fg &= 7;
  return static_cast<short>(1 + bg * 16 + fg);
}

void Frontend::DrawCell(int i, uint16_t cell) {
  uint8_t attr = static_cast<uint8_t>(cell >> 8);
  attr_t a = A_NORMAL;
  if (!colours16_ && (attr & 0x08)) a |= A_BOLD;
  if (attr & 0x80) a |= A_BLINK;
  if (!hasColour_ && (attr & 0x70)) a |= A_REVERSE;
  short pair = hasColour_ ? PairFor(attr) : 0;
  if (!utf8_) {
    NarrowGlyph g = NarrowGlyphOf(static_cast<uint8_t>(cell));
    chtype c = g.acs ? NCURSES_ACS(g.acs) : static_cast<chtype>(static_cast<unsigned char>(g.ascii));
    mvaddch(i / 80, i % 80, c | a | COLOR_PAIR(pair));
    return;
  }
  wchar_t glyph[2] = {static_cast<wchar_t>(sim::Cp437ToUnicode(static_cast<uint8_t>(cell))), 0};
  cchar_t cc;
  setcchar(&cc, glyph, a, pair, nullptr);
  mvadd_wch(i / 80, i % 80, &cc);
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
    DrawCell(i, cell);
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

void Frontend::TypeNamed(sim::NamedKey key, sim::KeyModifiers held) {
  int f = static_cast<int>(key) - static_cast<int>(sim::NamedKey::kF1);
  if (!kitty_ && f >= 0 && f < 10 && held.shift && !held.ctrl && !held.alt) {
    if (f < 7) sim::SetShiftKey(pc_, kLatchedKeys[f], !sim::ShiftKeyDown(pc_, kLatchedKeys[f]));
    else sim::ToggleLock(pc_, kLockKeys[f - 7]);
    return;
  }
  if (key == sim::NamedKey::kInsert && !held.ctrl && !held.alt) {
    queue_.PushInsert();  // the BIOS toggles the Insert state with the key
    return;
  }
  queue_.Push(sim::KeyWord(key, held));
}

void Frontend::TypeChar(char32_t ch, sim::KeyModifiers held) {
  if (held.alt) {
    uint16_t w = ch < 0x80 ? sim::AltKeyForChar(static_cast<uint8_t>(ch)) : 0;
    if (w != 0) queue_.Push(w);
    return;
  }
  if (held.ctrl) {
    char32_t lower = ch >= 'A' && ch <= 'Z' ? ch + 32 : ch;
    if (lower == 'c') {
      pc_.breakRequested = true;  // Ctrl-C: a break, as DOS signals it
      return;
    }
    uint16_t w = ch < 0x80 ? sim::CtrlKeyForChar(static_cast<uint8_t>(ch)) : 0;
    if (w != 0) queue_.Push(w);
    return;
  }
  // Caps Lock as the PC's keyboard has it (switched with Shift+F9) turns
  // the letters; under the kitty protocol the terminal's text has it already.
  char32_t letter = ch | 0x20;
  if (!kitty_ && letter >= 'a' && letter <= 'z' && sim::LockOn(pc_, sim::LockKey::kCapsLock)) ch ^= 0x20;
  if (ch >= 0x20 && ch < 0x7F) {
    queue_.Push(sim::KeyForChar(static_cast<uint8_t>(ch)));
    return;
  }
  int cp = sim::UnicodeToCp437(ch);
  if (cp > 0) queue_.Push(static_cast<uint16_t>(cp));
}

// A key of the numeric keypad: its own scan code, as the PC's keypad gives
// it with Num Lock; with Ctrl or Alt as the character's key.
void Frontend::TypeKeypad(char32_t ch, sim::KeyModifiers held) {
  // With the PC's Num Lock off (Shift+F8), and without Shift, the digits and
  // the point are the keys beside them, as on the PC's keypad (its 5 types
  // nothing then); under the kitty protocol DecodeKitty does, from the lock
  // its events report.
  sim::NamedKey key;
  bool move = !kitty_ && !held.ctrl && !held.alt && sim::LockOn(pc_, sim::LockKey::kNumLock) == held.shift;
  if (move && KeypadMove(ch, &key)) {
    if (ch != '5') TypeNamed(key, {});
    return;
  }
  uint16_t w = KeypadWord(ch);
  if (w != 0 && !held.ctrl && !held.alt) queue_.Push(w);
  else TypeChar(ch, held);
}

void Frontend::HandleKey(int status, wint_t ch) {
  if (status != KEY_CODE_YES) {
    HandleChar(ch);
    return;
  }
  if (ch == KEY_RESIZE) {
    if (inSizeWait_) return;  // the wait looks at the size again itself
    WaitForSize();
    clear();
    Draw(true);
    return;
  }
  if (ch == KEY_MOUSE) {
    TakeMouse();
    return;
  }
  sim::NamedKey key;
  sim::KeyModifiers held;
  char c;
  if (!KeyOfCode(ch, &key, &held, &c)) return;
  if (c != 0) TypeKeypad(static_cast<unsigned char>(c), held);
  else TypeNamed(key, held);
}

void Frontend::HandleChar(wint_t ch) {
  switch (ch) {
    case 0x1B: HandleEscape(); return;
    case 0x03: pc_.breakRequested = true; return;  // Ctrl-C: a break, as DOS signals it
    case '\r': TypeNamed(sim::NamedKey::kEnter, {}); return;
    case 0x7F:
    case 0x08: TypeNamed(sim::NamedKey::kBackspace, {}); return;
    case '\t': TypeNamed(sim::NamedKey::kTab, {}); return;
    default: break;
  }
  // A line feed is Ctrl+J: Enter comes as a carriage return in raw mode.
  if (ch < 0x20) queue_.Push(sim::KeyForChar(static_cast<uint8_t>(ch)));  // Ctrl with a letter or \ ] ^ _ @
  else TypeChar(static_cast<char32_t>(ch), {});  // in a locale that is not UTF-8, Latin-1
}

// The key after an Escape. Under the kitty protocol the Escape key comes as
// a sequence of its own, so an Escape byte always starts one: curses does
// not wait for the rest (no delay for the Escape key), and the rest is
// waited for here instead, in case it comes in a later read.
int Frontend::NextOfSequence(wint_t* c) {
  int st = get_wch(c);
  if (st != ERR || !kitty_) return st;
  timeout(kSequenceRestMs);
  st = get_wch(c);
  nodelay(stdscr, TRUE);
  return st;
}

// Escape: alone it is the Escape key; what curses hands over right behind
// it is Alt with that key, or an escape sequence that our table does not
// know (a kitty key event, an answer of the terminal, or one to drop whole).
void Frontend::HandleEscape() {
  sim::KeyModifiers alt;
  alt.alt = true;
  wint_t next;
  int st = NextOfSequence(&next);
  while (st == OK && next == 0x1B) {  // Escape, Escape
    TypeNamed(sim::NamedKey::kEscape, {});
    st = NextOfSequence(&next);
  }
  if (st == ERR) {
    TypeNamed(sim::NamedKey::kEscape, {});
    return;
  }
  if (st == KEY_CODE_YES) {
    sim::NamedKey key;
    sim::KeyModifiers held;
    char c;
    if (KeyOfCode(next, &key, &held, &c)) {
      held.alt = true;  // rxvt sends Alt with a key as Escape and the key's sequence
      if (c != 0) TypeChar(static_cast<unsigned char>(c), held);
      else TypeNamed(key, held);
    } else {
      TypeNamed(sim::NamedKey::kEscape, {});
      HandleKey(st, next);
    }
    return;
  }
  if (next == '[') {
    std::string params;
    for (;;) {
      wint_t c;
      int s = NextOfSequence(&c);
      if (s == ERR) {
        if (params.empty()) TypeChar('[', alt);  // Alt+[; a cut sequence is dropped
        return;
      }
      if (s == KEY_CODE_YES || c < 0x20 || c > 0x7E) {
        HandleKey(s, c);  // the sequence was cut off: drop it, keep the key
        return;
      }
      if (c >= 0x40) {
        HandleCsi(params, static_cast<char>(c));
        return;
      }
      if (params.size() < 64) params += static_cast<char>(c);
    }
  }
  if (next == 'O') {
    wint_t c;
    int s = NextOfSequence(&c);
    if (s == ERR) TypeChar('O', alt);
    else if (s == KEY_CODE_YES || c < 0x40 || c > 0x7E) {
      TypeChar('O', alt);
      HandleKey(s, c);
    }
    return;  // an SS3 sequence that our table does not know: dropped
  }
  switch (next) {
    case '\r':
    case '\n': TypeNamed(sim::NamedKey::kEnter, alt); return;
    case 0x7F:
    case 0x08: TypeNamed(sim::NamedKey::kBackspace, alt); return;
    case '\t': TypeNamed(sim::NamedKey::kTab, alt); return;
    default: break;
  }
  if (next >= 0x20 && next < 0x7F) TypeChar(static_cast<char32_t>(next), alt);
}

void Frontend::HandleCsi(const std::string& params, char final) {
  if (final == 'c' && !params.empty() && params[0] == '?') {
    answered_ = true;  // device attributes
    return;
  }
  KittyEvent e = DecodeKitty(params, final);
  if (e.kind == KittyEvent::Kind::kFlags) {
    if (!kitty_) WriteToTerminal("\033[>31u");
    kitty_ = true;
    set_escdelay(0);
    tty::NoteTerminalReset(true);
    return;
  }
  if (e.kind != KittyEvent::Kind::kNone) HandleKitty(e);
}

void Frontend::HandleKitty(const KittyEvent& e) {
  // The locks start from the state the events report; once the lock keys
  // come as events of their own, their presses switch the locks as on a PC:
  // the reported state can run an event behind the keys (X11 switches Caps
  // Lock off on the key's release).
  if (kitty_ && e.modsKnown && !lockKeysSeen_ && e.kind != KittyEvent::Kind::kLockKey) {
    sim::SetLock(pc_, sim::LockKey::kCapsLock, e.capsLock);
    sim::SetLock(pc_, sim::LockKey::kNumLock, e.numLock);
  }
  switch (e.kind) {
    case KittyEvent::Kind::kShiftKey:
      sim::SetShiftKey(pc_, e.shiftKey, !e.release);
      return;
    case KittyEvent::Kind::kLockKey:
      lockKeysSeen_ = true;
      sim::SetLockKeyDown(pc_, e.lockKey, !e.release);
      if (e.press) sim::ToggleLock(pc_, e.lockKey);
      return;
    default:
      break;
  }
  if (kitty_) {
    // A shift key whose release went elsewhere (the window lost the focus)
    // is up when a key comes without it.
    const struct {
      bool held;
      sim::ShiftKey left, right;
    } kSides[] = {{e.held.shift, sim::ShiftKey::kLeftShift, sim::ShiftKey::kRightShift},
                  {e.held.ctrl, sim::ShiftKey::kLeftCtrl, sim::ShiftKey::kRightCtrl},
                  {e.held.alt, sim::ShiftKey::kLeftAlt, sim::ShiftKey::kRightAlt}};
    for (const auto& s : kSides)
      if (!s.held) {
        if (sim::ShiftKeyDown(pc_, s.left)) sim::SetShiftKey(pc_, s.left, false);
        if (sim::ShiftKeyDown(pc_, s.right)) sim::SetShiftKey(pc_, s.right, false);
      }
  }
  if (e.kind == KittyEvent::Kind::kNamed && e.named == sim::NamedKey::kInsert) sim::SetInsertKeyDown(pc_, !e.release);
  if (e.release) return;
  if (e.kind == KittyEvent::Kind::kNamed) TypeNamed(e.named, e.held);
  else if (e.kind == KittyEvent::Kind::kText && e.keypad) TypeKeypad(e.text, e.held);
  else if (e.kind == KittyEvent::Kind::kText) TypeChar(e.text, e.held);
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
  TakeSignals();
  wint_t ch;
  timeout(timeoutMs);
  int status = get_wch(&ch);
  nodelay(stdscr, TRUE);
  if (status == ERR && timeoutMs > 0 && TerminalGone()) {
    pc_.breakRequested = true;  // a hangup, though no SIGHUP came to say so
    return;
  }
  while (status != ERR) {
    HandleKey(status, ch);
    status = get_wch(&ch);
  }
}

void Frontend::Idle(sim::IdleKind kind) {
  if (!started_) return;
  Draw(false);
  queue_.Deliver(pc_);
  // Polling with nothing to do: sleep in the terminal's input wait (a key
  // ends the wait at once, so it still shows within a millisecond) while an
  // idle page costs almost nothing; 30 ms keeps live values live.
  TakeInput(kind == sim::IdleKind::KeyPoll && queue_.Empty() ? 30 : 0);
  queue_.Deliver(pc_);
  Draw(false);
}

}  // namespace term
