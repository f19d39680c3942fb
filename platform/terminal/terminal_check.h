// Whether VELKOR can run on the terminal it was started from.
#pragma once
#include <string>

// (Not in namespace term: the terminfo header declares a struct term.)
namespace tty {

// Why this terminal cannot run VELKOR, as one German line, or empty when it
// can: standard input and output must be a terminal whose entry can place
// the cursor. Touches no terminal mode.
std::string TerminalProblem();

// Clears the screen of a terminal without an alternate screen, where the
// program's last page would otherwise stay; for after curses has ended.
void ClearIfNoAlternateScreen();

}  // namespace tty
