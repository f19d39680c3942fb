// The report: every table page read once and written to standard output
// through DOS as lines of text, instead of drawn on the screen.
#pragma once
#include "screen/text.h"

extern bool ReportMode;  // /R or -R on the command line

// Writes the report and ends the program: 0 when it is written, 1 when a
// write failed (after a message on standard error).
[[noreturn]] void RunReport();
// Every table page once, as the report reads them (with ReportMode set),
// written out or not.
void ReportPass(bool write);

// One line and its CR LF on a DOS handle (1 standard output, 2 standard
// error); false when DOS took less than all of it.
bool WriteHandleLine(uint16_t handle, const Text& line);

// Implemented by each machine: the lines of the report's header that name
// the machine where it is not the PC the program runs on (a simulated PC),
// line n, or nullptr after the last. A real PC has none.
const Text* MachineLine(uint8_t n);

// Writes characters into the report's line of a window row of the table
// (6 to 20), at a 1-based column, as a page's live step would draw them.
void ReportPlace(uint8_t column, uint8_t windowRow, const uint8_t* p, uint8_t n);
