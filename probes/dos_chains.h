// DOS's two chains, walked from its list of lists (21h 52h): the memory
// control blocks and the device drivers. Each walk reads one entry a step
// and carries its own guard, so a broken chain (no signature, a size or a
// pointer out of the first megabyte, a loop) ends it with the fault named,
// never with a hang or a read past 1 MB.
#pragma once
#include <stdint.h>

#include "probes/machine.h"

// How a walk ended.
enum ChainEnd : uint8_t {
  kChainGoing,        // not ended yet
  kChainWhole,        // its last entry said so
  kChainNoSignature,  // a block without 'M' or 'Z' (at .at)
  kChainPastMemory,   // an entry or its size reaches past the first megabyte
  kChainLoop,         // an entry that came before comes again
};

// The list of lists, or 0:0 when DOS gives none.
FarAddress ListOfLists();

// --- memory control blocks ---

enum BlockKind : uint8_t {
  kBlockFree,
  kBlockProgram,      // holds its owner's PSP
  kBlockEnvironment,  // its owner's environment
  kBlockData,         // anything else a program owns
  kBlockDosData,      // DOS's own: "SD", or any block of owner 0008h
  kBlockDosCode,      // DOS's "SC": its code, or memory kept from the upper chain
  kBlockSystem,       // owners below 0040h other than DOS (excluded upper memory)
};

struct MemoryBlock {
  uint16_t segment;  // of the header; the block's memory starts one paragraph on
  uint16_t owner;
  uint16_t size;     // paragraphs, the header not counted
  uint8_t kind;      // BlockKind
  bool upper;        // above conventional memory (the link block at its top too)
};

struct MemoryWalk {
  uint16_t next;       // header to read next
  uint16_t upperHead;  // the upper chain's first header, FFFFh for none
  uint16_t top;        // interrupt 12h's memory in paragraphs
  uint16_t count;      // blocks given so far
  uint8_t end;         // ChainEnd
  bool inUpper;        // the walk has reached the upper chain
  uint16_t at;         // where a broken walk ended: the header it refused
};

void StartMemoryWalk(MemoryWalk& w);
// The next block; false once the walk has ended (w.end says how).
bool NextMemoryBlock(MemoryWalk& w, MemoryBlock& block);

// The name a block's owner goes by, up to 8 characters: the program's
// name (from its own block's header from DOS 4 on, else the path behind its
// environment), "DOS", "System" or "frei"; empty when none can be read.
// Names are at most 8 characters.
struct OwnerName {
  uint8_t len;
  uint8_t ch[11];  // "(unbekannt)" the longest
};
OwnerName OwnerNameOf(const MemoryBlock& block);

// --- device drivers ---

struct DeviceDriver {
  FarAddress header;
  uint16_t attribute;  // bit 15: character device
  uint8_t name[8];     // a block device: byte 0 its number of units
};

struct DeviceWalk {
  FarAddress next;
  uint16_t count;
  uint16_t loopAt;     // the entry that is one given before, 0 for none
  uint8_t end;         // ChainEnd
};

void StartDeviceWalk(DeviceWalk& w);
bool NextDeviceDriver(DeviceWalk& w, DeviceDriver& driver);

// Where a driver lives: the block of the memory chain that holds its
// header, as its owner is named; "DOS" below the first block.
OwnerName DriverOwnerName(FarAddress header);
