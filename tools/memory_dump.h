// Page J: a live hexadecimal and character dump of 256 bytes of the first
// megabyte, addressed by segment, offset or absolute address.
#pragma once
#include <stdint.h>

extern uint16_t DumpSegment;  // a multiple of 100h
extern uint16_t DumpOffset;   // a multiple of 100h
extern uint8_t DumpBuffer[256];

// Runs until Escape, on the page or inside one of its fields.
void MemoryDumpViewer();

void ReadDumpPage();
void DrawDump();
void NextSegment();
void PreviousSegment();
