#include "probes/processor.h"

#include "frame/state.h"
#include "screen/format.h"

namespace {

const uint16_t kEmBit = 0x0004, kProtectionBit = 0x0001;

// The feature bits of CPUID 1 by their names, EDX, then ECX's SSE3 (bit 32).
struct FeatureName {
  uint8_t bit;
  char name[5];
};
const FeatureName kFeatures[] = {
    {0, "FPU"},  {1, "VME"},   {3, "PSE"},   {4, "TSC"},  {6, "PAE"},  {8, "CX8"},   {9, "APIC"},
    {12, "MTRR"}, {15, "CMOV"}, {23, "MMX"}, {25, "SSE"}, {26, "SSE2"}, {32, "SSE3"},
};

uint32_t MaxLeaf(uint32_t base) { return HasCpuid() ? Cpuid(base).eax : 0; }

void AppendWord(Text& t, const uint32_t& w) { t.Append(reinterpret_cast<const uint8_t*>(&w), 4); }

}  // namespace

bool HasCpuid() { return ProcessorClass() == kCpuCpuid; }

const char* ProcessorClassName() {
  static const char* const kNames[] = {"8088",  "8086",  "NEC V20", "NEC V30", "80188",
                                       "80186", "80286", "80386",   "80486",   "mit CPUID"};
  return kNames[ProcessorClass()];
}

Text CpuVendor() {
  Text t;
  if (!HasCpuid()) return t;
  CpuidAnswer a = Cpuid(0);
  AppendWord(t, a.ebx);
  AppendWord(t, a.edx);
  AppendWord(t, a.ecx);
  return t;
}

uint32_t CpuSignature() { return MaxLeaf(0) >= 1 ? Cpuid(1).eax : 0; }
uint32_t CpuFeatures() { return MaxLeaf(0) >= 1 ? Cpuid(1).edx : 0; }

Text CpuFeatureNames() {
  Text t;
  if (MaxLeaf(0) < 1) return t;
  CpuidAnswer a = Cpuid(1);
  for (const FeatureName& f : kFeatures) {
    uint32_t word = f.bit < 32 ? a.edx : a.ecx;
    if (!((word >> (f.bit & 31)) & 1)) continue;
    if (t.len) t.Append(' ');
    t.Append(f.name);
  }
  return t;
}

Text CpuBrand() {
  Text t;
  uint32_t top = MaxLeaf(0x80000000u);
  // Older processors answer an extended leaf with anything: only a
  // maximum in the extended range counts.
  if (top < 0x80000004u || top > 0x800000FFu) return t;
  for (uint32_t leaf = 0x80000002u; leaf <= 0x80000004u; ++leaf) {
    CpuidAnswer a = Cpuid(leaf);  // EAX, EBX, ECX, EDX: the string's order
    t.Append(reinterpret_cast<const uint8_t*>(&a), sizeof a);
  }
  // Up to its zero, the leading blanks moved out in place.
  uint8_t lead = 0, n = 0;
  while (lead < t.len && t.ch[lead] == ' ') ++lead;
  while (lead + n < t.len && t.ch[lead + n] != 0) {
    t.ch[n] = t.ch[lead + n];
    ++n;
  }
  t.len = n;
  return t;
}

uint16_t MachineStatus() { return ProcessorClass() >= kCpu80286 ? MachineStatusWord() : 0; }

bool InVirtual8086Mode() { return (MachineStatus() & kProtectionBit) != 0; }

const char* CoprocessorName() {
  // The EM bit first: under it FNINIT would trap to interrupt 07h.
  if (MachineStatus() & kEmBit) return "emuliert (EM-Bit)";
  uint8_t kind = CoprocessorTest();
  if (kind == 0) return "nicht vorhanden";
  uint8_t c = ProcessorClass();
  if (c >= kCpu80486) return "integriert";
  if (kind == 2) return "80387";
  return c == kCpu80286 || c == kCpu80386 ? "80287" : "8087";
}

bool ClockByTimeStamp() { return (CpuFeatures() >> 4) & 1; }

uint32_t ClockKhz() { return MeasureClockKhz(ProcessorClass(), ClockByTimeStamp()); }

uint8_t DosInHma() {
  if (DosVersion < 500) return 2;
  Registers r = CallWithAx(0x21, 0x3306);
  if (r.AL() == 0xFF) return 2;
  return (r.DH() >> 4) & 1;
}

Text WrappedPiece(const Text& t, uint8_t width, uint8_t n) {
  uint8_t at = 0;
  for (;;) {
    while (at < t.len && t.ch[at] == ' ') ++at;
    uint8_t rest = static_cast<uint8_t>(t.len - at), take = rest;
    if (rest > width) {
      take = width;
      while (take > 0 && t.ch[at + take] != ' ') --take;
      if (take == 0) take = width;
    }
    if (n == 0) {
      Text r;
      r.Append(t.ch + at, take);
      return TrimTrailing(r);
    }
    if (take == 0) return Text();
    at = static_cast<uint8_t>(at + take);
    --n;
  }
}
