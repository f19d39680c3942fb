#include "platform/terminal/terminal_reset.h"

#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace tty {
namespace {

char resetBytes[256];
volatile sig_atomic_t resetLength = 0;
size_t noted = 0;

int Note(int c) {
  if (noted < sizeof resetBytes) resetBytes[noted++] = static_cast<char>(c);
  return c;
}

bool Present(const char* cap) { return cap != nullptr && cap != reinterpret_cast<char*>(-1) && *cap; }

int PutToTerminal(int c) {
  char ch = static_cast<char>(c);
  return write(STDOUT_FILENO, &ch, 1) == 1 ? c : EOF;
}

}  // namespace

void ClearIfNoAlternateScreen() {
  const char* clear = tigetstr("clear");
  if (Present(tigetstr("smcup")) || !Present(clear)) return;
  fflush(stdout);
  tputs(clear, 1, PutToTerminal);
}

void NoteTerminalReset(bool kitty) {
  resetLength = 0;
  noted = 0;
  if (kitty)
    for (const char* c = "\033[<u"; *c; ++c) Note(*c);
  for (const char* c = kAltModesBack; *c; ++c) Note(*c);
  if (Present(tigetstr("kmous")))
    for (const char* c = "\033[?1006l\033[?1000l"; *c; ++c) Note(*c);
  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
    const char* cap = tigetstr(name);
    if (Present(cap)) tputs(cap, 1, Note);  // padding as the terminal needs it
  }
  resetLength = static_cast<sig_atomic_t>(noted);
}

void ForgetTerminalReset() { resetLength = 0; }

void GiveTerminalBack(const struct termios* found) {
  if (isatty(STDOUT_FILENO)) {
    tcflush(STDOUT_FILENO, TCOFLUSH);  // the stale screen the terminal never took
    size_t n = static_cast<size_t>(resetLength);
    for (size_t done = 0; done < n;) {
      ssize_t w = write(STDOUT_FILENO, resetBytes + done, n - done);
      if (w <= 0) break;
      done += static_cast<size_t>(w);
    }
  }
  if (found) tcsetattr(STDIN_FILENO, TCSANOW, found);
}

}  // namespace tty
