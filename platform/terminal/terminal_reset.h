// Giving the terminal back beyond what curses does at its end.
#pragma once
#include <termios.h>

// (Not in namespace term: the terminfo header declares a struct term.)
namespace tty {

// xterm sends Alt with a key as the key's byte with bit 7 set unless asked
// for Escape and the key (its metaSendsEscape and altSendsEscape); the
// user's settings are saved first and restored on every way out.
constexpr char kAltModesOn[] = "\033[?1036;1039s\033[?1036;1039h";
constexpr char kAltModesBack[] = "\033[?1036;1039r";

// Clears the screen of a terminal without an alternate screen, where the
// program's last page would otherwise stay; for after curses has ended.
void ClearIfNoAlternateScreen();

// The way out for a break that finds the terminal taking no output: curses
// would wait like everything else, so the bytes are noted beforehand and
// written with only what a signal handler may do.

// Notes the bytes that give the terminal back (the kitty protocol's switch
// when it is on, the mouse, colours, cursor, keypad, alternate screen), for
// GiveTerminalBack; called while curses runs, and again when the kitty
// protocol is switched.
void NoteTerminalReset(bool kitty);
// Nothing to give back: curses has ended.
void ForgetTerminalReset();

// Drops the output still waiting for the terminal, writes the noted bytes
// and puts back the modes found at the start (when given). Safe in a signal
// handler.
void GiveTerminalBack(const struct termios* found);

}  // namespace tty
