#include "pages/status_panels.h"

// Pages G and H are not built yet; until they are, there is nothing to add.
void DrawStatusPanels() {}
void InitBitLabels() {}
