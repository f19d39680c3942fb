// The VESA BIOS extensions of the video BIOS (page V): interrupt 10h
// function 4F00h's information block and 4F03h's current mode.
#pragma once
#include <stdint.h>

#include "probes/machine.h"
#include "screen/text.h"

struct VbeInfo {
  bool present;           // AX = 004Fh and the signature "VESA"
  uint16_t version;       // BCD-like: 0200h is 2.0
  uint32_t capabilities;
  uint16_t memoryBlocks;  // of 64 KB
  uint16_t modeCount;     // up to the end mark FFFFh of the list
  uint16_t oemRevision;   // from VBE 2.0 on, as vendor, product and revision
  // The far strings, read at once: a VBE 2.0 BIOS may keep them in the
  // block, which the scratch area's next user overwrites.
  ShortText<42> oem, vendor, product, revision;
};
// Asks for the VBE 2.0 block ("VBE2" in its first bytes).
VbeInfo ReadVbeInfo();
// 4F03h: the mode in BX; false where the BIOS does not answer 004Fh.
bool CurrentVbeMode(uint16_t& mode);
