// Page N: the lock and shift keys and the keyboard status bytes, live.
#pragma once

void SpecialKeysPage();
