// The memory managers beyond the first 640 KB: the expanded memory manager
// (interrupt 67h), the extended memory driver (multiplex interrupt 2Fh) and
// the AT BIOS (interrupt 15h). Callers test the vectors first: these probes
// call whatever stands behind them.
#pragma once
#include <stdint.h>

// An expanded memory manager is the device driver "EMMXXXX0": its name
// stands at offset 0Ah of the segment its interrupt 67h vector points into.
bool EmsDriverNamed();
// Expanded memory in KB, 0 when the manager answers with an error status.
uint32_t EmsTotalMemory();
uint32_t EmsFreeMemory();
// The version in packed decimal (40h is 4.0), 0 after an error status.
uint8_t EmsVersion();
bool XmsInstalled();
// Interrupt 15h function 88h: AX as it comes back, carry not looked at.
uint32_t ExtendedMemoryFree();
