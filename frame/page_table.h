// What each menu key opens. Every page supplies its own entry.
#pragma once
#include <stdint.h>

typedef void (*PageRoutine)();
typedef bool (*LiveStep)();

struct PageEntry {
  uint8_t key;          // upper-case letter, ' ' or Escape
  PageRoutine routine;  // page routine, tool routine or the information screen
  const char* title;    // tools only: the title the menu sets before running them
  LiveStep liveStep;    // replaces PageCycleStep (page O)
  PageRoutine opening;  // run once before the page loop (page Q)
  PageRoutine closing;  // run once after it (page Q)
  // A tool runs its own key loop; the menu draws the frame without table.
  bool IsTool() const { return title != 0; }
};

// The entry of a menu key, or 0 when the key opens nothing (yet).
const PageEntry* FindPage(uint8_t key);
// The entries in menu order, index 0 on; 0 past the last.
const PageEntry* PageAt(uint8_t index);
