// The rows of a list page (S, T, U): kListView entries from ListFirst on in
// rows 1 to 14, row 15 saying which rows of how many are shown. Each field
// is padded to its whole width, so an entry scrolled into a row covers the
// one that stood there.
#pragma once
#include <stdint.h>

#include "probes/machine.h"
#include "screen/text.h"

// The table row of a list's entry, 0 when the entry is out of view.
uint8_t ListRowOf(uint16_t entry);

// A row made field by field (0 label, 1 result, 2 source), then stored.
struct ListRow {
  Text field[3];
  void Add(uint8_t f, const char* s) { field[f].Append(s); }
  void Add(uint8_t f, const uint8_t* p, uint8_t n) { field[f].Append(p, n); }
  void Hex(uint8_t f, uint16_t v);                          // "0253h"
  void Decimal(uint8_t f, uint32_t v, const char* behind);  // "640 KB"
  void Put(uint8_t row);  // each field padded to its width first
};
// The one row being made, emptied: a row kept out of the pages' stack
// frames, which stay small (and their code short) that way.
ListRow& NewListRow();

// After the last entry: rows out of use made blank, ListLength set and
// ListFirst kept within it, and row 15 with "<noun>: <count>" and the source.
void FinishList(uint16_t entries, const char* noun, uint16_t count, const char* source);
// "Zeilen <first+1>-<first+shown> von <entries>", row 15's label.
Text ListWhereText(uint16_t first, uint16_t shown, uint16_t entries);
// A broken chain's last row, when it is in view: where it broke (a segment,
// or a header's whole address) and how (ChainEnd). The entry counts on.
void ChainFaultRow(uint16_t& entry, uint8_t end, FarAddress at, bool wholeAddress);
