// The labelled bit panels of the printer and serial status pages: a diagram
// under an eight-digit binary string that names every bit, with the bit of
// BitCursor marked. The result table's redraw adds them on pages G and H.
#pragma once
#include <stdint.h>

#include "screen/text.h"

// Index q (1..8) names bit q - 1; the longest label has 26 characters.
typedef ShortText<32> BitLabel;
typedef BitLabel BitLabelSet[9];  // entry 0 unused

extern BitLabelSet LineStatusLabels;
extern BitLabelSet ModemStatusLabels;
extern BitLabelSet PrinterStatusLabels;
extern BitLabelSet PrinterPortLabels;

// The four label sets, set once at start-up.
void InitBitLabels();

// One panel in window coordinates: the marker row m (none when 0) above the
// string at columns x..x+7, the bar line on row y, the labels on y+1..y+8
// (texts without controls, as the four sets are). With legends, page G's
// two legends follow the panel, in the normal colour.
void DrawBitPanel(uint8_t x, uint8_t y, uint8_t m, uint8_t normal, uint8_t cursor, uint8_t k,
                  const BitLabelSet& labels, bool legends = false);

// Both panels of the open page G or H, and page G's legends.
void DrawStatusPanels();
