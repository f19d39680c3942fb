#include "platform/terminal/terminal_check.h"

#include <cstdlib>
#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace tty {

std::string TerminalProblem() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    return "velkor: kein Terminal - Ein- und Ausgabe müssen ein Terminal sein (velkor --help nennt die Aufrufe).";
  const char* name = getenv("TERM");
  std::string term = name ? name : "";
  int err = 0;
  if (term.empty() || setupterm(nullptr, STDOUT_FILENO, &err) != OK)
    return "velkor: das Terminal \"" + term + "\" ist unbekannt (TERM prüfen).";
  const char* cup = tigetstr("cup");
  bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  if (!addressable)
    return "velkor: das Terminal \"" + term + "\" kann den Cursor nicht setzen; VELKOR braucht ein Vollbild-Terminal.";
  return "";
}

}  // namespace tty
