// State that the whole program shares, set at start-up or by the menu and
// kept for the whole run. Start-up sets every field anew, so a second run in
// the same process (the host tests) starts from the same state as the first.
#pragma once
#include <stdint.h>

extern bool TestMode;          // reading-step trace, switched on by /D or -D
extern bool ExtendedMode;      // the extended pages (R to Z), switched on by /X or -X
extern uint8_t DisplayBase;    // 'b', 'o', 'd' or 'h'
extern uint8_t PCode;          // key of the page that is open
extern bool IsAtClass;         // model byte FCh, taken once at start-up
extern uint16_t DosVersion;    // major * 100 + minor, taken once at start-up
extern uint8_t BitCursor;      // 1..8, selected bit of the panels of pages G and H
// A page that shows a list (S, T, U): its first entry shown, 0 on, and the
// entries it had at its last cycle; 0 entries on every other page. While
// there are entries, the cursor keys and PgUp/PgDn, Home, End move the list.
extern uint16_t ListFirst;
extern uint16_t ListLength;
const uint8_t kListView = 14;  // entries a list page shows at once
extern uint8_t HighAttribute;  // start colours, bright
extern uint8_t LowAttribute;   // start colours, intensity bit clear
struct CursorShape {
  uint8_t start, end;
};
extern CursorShape SavedCursorShape;

// The start-up probes.
bool IsAtClassProbe();
uint16_t DosVersionProbe();
