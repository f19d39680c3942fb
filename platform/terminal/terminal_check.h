// Whether VELKOR can run on the terminal it was started from.
#pragma once
#include <string>

// (Not in namespace term: the terminfo header declares a struct term.)
namespace tty {

// Why this terminal cannot run VELKOR, as one German line, or empty when it
// can: standard input and output must be a terminal whose entry can place
// the cursor. Touches no terminal mode.
std::string TerminalProblem();

}  // namespace tty
