// Page I: base, free, expanded and extended memory, the memory drivers and
// the video adapter's RAM.
#pragma once
#include <stdint.h>

// The page's own probes, in KB.
int16_t BaseMemorySize();  // the BIOS's count at 0000h:0413h
int16_t BiosMemorySize();  // interrupt 12h

void MemoryPage();
