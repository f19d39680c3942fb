#include "platform/terminal/terminal_check.h"

#include <cstdlib>
#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace tty {

std::string TerminalProblem() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    return "velkor: kein Terminal (Ein- und Ausgabe dürfen nicht umgeleitet sein)";
  const char* name = getenv("TERM");
  std::string term = name ? name : "";
  int err = 0;
  if (term.empty() || setupterm(nullptr, STDOUT_FILENO, &err) != OK)
    return "velkor: Terminal \"" + term + "\" unbekannt (TERM prüfen)";
  const char* cup = tigetstr("cup");
  bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  if (!addressable)
    return "velkor: Terminal \"" + term + "\" kann den Cursor nicht setzen";
  return "";
}

}  // namespace tty
