// The rows of a list page (S, T, U): kListView entries from ListFirst on in
// rows 1 to 14, row 15 saying which rows of how many are shown. Each field
// is padded to its whole width, so an entry scrolled into a row covers the
// one that stood there.
#pragma once
#include <stdint.h>

#include "screen/text.h"

// The table row of a list's entry, 0 when the entry is out of view.
uint8_t ListRowOf(uint16_t entry);
void SetListRow(uint8_t row, const Text& label, const Text& result, const Text& source);
// After the last entry: rows out of use made blank, ListLength set and
// ListFirst kept within it, and row 15 with the summary and the source.
void FinishList(uint16_t entries, const Text& summary, const char* source);
// "<noun>: <n>", the list's summary.
Text CountText(uint16_t n, const char* noun);
// A segment as the pages write it, "0253h".
Text SegmentText(uint16_t segment);
// How a broken chain ended (ChainEnd), for its last row.
Text ChainFaultText(uint8_t end);
