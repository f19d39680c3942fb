// The processor, its coprocessor and clock, the A20 line and DOS in the
// HMA, as a careful DOS tool reads them (page R). Every probe reads anew.
#pragma once
#include <stdint.h>

#include "probes/machine.h"
#include "screen/text.h"

// The class's name: "8088" ... "80486", or "mit CPUID" (the ID flag).
const char* ProcessorClassName();
bool HasCpuid();
// CPUID 0's vendor string; empty without CPUID.
Text CpuVendor();
// CPUID 1's EAX (family, model, stepping) and EDX (features); 0 without.
uint32_t CpuSignature();
uint32_t CpuFeatures();
// The feature names a user looks for, of the bits CPUID 1 sets.
Text CpuFeatureNames();
// The brand string of 80000002h to 80000004h without its leading blanks;
// empty where the processor has none.
Text CpuBrand();
// The machine status word; 0 below the 80286.
uint16_t MachineStatus();
bool InVirtual8086Mode();
// "nicht vorhanden", "8087", "80287", "80387", "integriert", or the EM bit's
// "emuliert (EM-Bit)", which no FPU instruction is tried under.
const char* CoprocessorName();
// ca. the clock in MHz, by the time-stamp counter where CPUID has it.
bool ClockByTimeStamp();
uint32_t ClockKhz();
// 21h 3306h: DH bit 4; 0 not in the HMA, 1 in it, 2 DOS has no 3306h.
uint8_t DosInHma();

// Cuts a text into pieces of at most width characters at its blanks (a
// word longer than that is cut); piece n, 0 on, empty past the last.
Text WrappedPiece(const Text& t, uint8_t width, uint8_t n);
