// What each menu key opens. Every page supplies its own entry.
#pragma once
#include <stdint.h>

typedef void (*PageRoutine)();
typedef bool (*LiveStep)();

// What only a few entries have: the tools' titles, page O's live step,
// page Q's opening and closing actions.
struct PageExtras {
  const char* title;    // tools only: the title the menu sets before running them
  LiveStep liveStep;    // replaces PageCycleStep (page O)
  PageRoutine opening;  // run once before the page loop (page Q)
  PageRoutine closing;  // run once after it (page Q)
};

struct PageEntry {
  uint8_t key;          // upper-case letter, ' ' or Escape
  PageRoutine routine;  // page routine, tool routine or the information screen
  const PageExtras* extras;  // 0: none of them
  bool extended = false;     // opened only in the extended mode (/X)
  const char* Title() const { return extras ? extras->title : 0; }
  LiveStep Live() const { return extras ? extras->liveStep : 0; }
  PageRoutine Opening() const { return extras ? extras->opening : 0; }
  PageRoutine Closing() const { return extras ? extras->closing : 0; }
  // A tool runs its own key loop; the menu draws the frame without table.
  bool IsTool() const { return Title() != 0; }
};

// Both see only the entries the mode allows: the extended ones with /X.
// The entry of a menu key, or 0 when the key opens nothing (yet).
const PageEntry* FindPage(uint8_t key);
// The entries in menu order, index 0 on; 0 past the last.
const PageEntry* PageAt(uint8_t index);
