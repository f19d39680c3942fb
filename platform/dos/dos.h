// What the DOS programs (VELKOR.EXE and the test helper) share beyond
// machine access: the start-up's facts and the far-call gates.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "probes/machine.h"

extern "C" {
// Called by the start-up with the command tail of the PSP, copied into DS.
[[noreturn]] void ProgramMain(const uint8_t* tail, uint8_t length);

// Segments the start-up found: the code, the data (DS = SS = ES) and the PSP.
uint16_t CodeSegment();
uint16_t DataSegment();
uint16_t PspSegment();

// The memory routines (runtime.S), which the compiler also calls on its own.
void* memcpy(void* to, const void* from, size_t n);
void* memset(void* to, int value, size_t n);
void* memmove(void* to, const void* from, size_t n);

// Enter a routine with the registers of the record and store them back.
// The target is segment << 16 | offset. The gate pushes the flags first, as
// INT does, so the routine may end with IRET; CallInterrupt enters it with
// the vector's number in place of a target.
__attribute__((regparm(3))) void InvokeFarCall(uint32_t target, Registers* regs);
}

// A near code or data address as the 16-bit offset DOS wants.
template <typename T>
inline uint16_t Offset(T* p) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

// Interrupt vectors, read and written straight in the table with interrupts
// held, so that no DOS call (and no Ctrl-C check) comes between.
FarAddress ReadVector(uint8_t number);
void WriteVector(uint8_t number, FarAddress handler);

// Leaves through DOS function 4Ch.
[[noreturn]] void DosExit(uint8_t code);
