// The probes of the hardware configuration page: keyboard kind and what DOS
// knows about the drives.
#pragma once
#include <stdint.h>

uint8_t KeyboardType();       // 0 XT, 1 AT, 2 MF-2 keyboard
uint8_t FixedDiskCount();     // drives 1..10 that DOS calls not removable
uint8_t BlockDeviceCount();   // from DOS's list of lists
uint8_t LogicalDriveCount();  // drive letters DOS offers
uint8_t BootDrive();          // 1 = A:, 0 when DOS does not say
