// Page Q: the mouse driver's view of the mouse, with the button state live.
#pragma once

#include "screen/text.h"

// The driver's answer to the reset when page Q was opened; empty without a
// driver. Kept while the page is shown.
extern Text MouseSummary;

void OpenMousePage();   // one reset of the driver
void CloseMousePage();  // a second reset when the page is left
void MousePage();
