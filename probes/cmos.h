// The battery-backed clock and setup memory of an AT, read through its
// index and data ports. Every probe reads the chip anew; only the register
// number is ever written.
#pragma once
#include <stdint.h>

#include "screen/text.h"

const uint8_t CmosIndexPort = 0x70;
const uint8_t CmosDataPort = 0x71;

uint8_t ReadCmos(uint8_t reg);

// The clock registers as their hexadecimal digits, which for BCD are the
// decimal ones: "hh:mm:ss" and "dd.mm.yy".
Text CmosTimeText();
Text CmosDateText();

Text DisketteTypeName(uint8_t type);
Text DisketteTypeA();
Text DisketteTypeB();
// A nibble of 0Fh means the type is in the disk's extended register.
uint8_t HardDiskType1();
uint8_t HardDiskType2();

uint16_t CmosBaseMemory();      // KB
uint16_t CmosExtendedMemory();  // KB
uint8_t CmosStatusRegister(uint8_t n);  // n = 1..4: registers 0Ah..0Dh
uint8_t CmosDiagnosticStatus();
uint8_t CmosShutdownStatus();
uint8_t CmosEquipmentByte();
