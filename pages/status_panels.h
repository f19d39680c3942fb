// The bit panels (and, on page G, the legends) that the result table's
// redraw adds on the printer and serial status pages.
#pragma once

void DrawStatusPanels();

// The bit labels of both pages, set once at start-up.
void InitBitLabels();
