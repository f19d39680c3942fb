// Page R, the processor (extended mode): the flag tests, CPUID's leaves,
// SMSW, the coprocessor tests, the clock measurement as VELKOR.EXE makes it
// (the same routine: a tick on the first cycle, then about once a second),
// the A20 test and 21h 3306h, each once a cycle.
#include "bench/calib/calib.h"

namespace calib {

void Piece(Cells& c, const uint8_t* t, uint8_t len, uint8_t width, uint8_t n);
void Wide(Cells& c);

namespace {

const char* const kLabelsR[15] = {"Prozessor:", "Hersteller:", "Familie/Modell/Stepping:", "Merkmale:", "", "",
                                  "Markenname:", "", "", "Betriebsart:", "Maschinenstatuswort:", "Co-Prozessor:",
                                  "Taktfrequenz:", "A20-Leitung:", "DOS im HMA:"};
const char* const kSourcesR[15] = {"",
                                   "CPUID 0",
                                   "CPUID 1 EAX",
                                   "CPUID 1 EDX ECX",
                                   "",
                                   "",
                                   "CPUID 80000002h",
                                   "CPUID 80000003h",
                                   "CPUID 80000004h",
                                   "SMSW Bit 0",
                                   "SMSW",
                                   "EM-Bit, FPU-Test",
                                   "",
                                   "Speichertest",
                                   "DOS-Funktion 3306h"};
const char* const kClasses[3] = {"80386", "80486", "mit CPUID"};
const char* const kClassSources[3] = {"Flag-Test", "Flag-Test", "ID-Flag"};
const char* const kClockSources[2] = {"Schleife, Timer", "TSC gegen Timer"};
struct FeatureName {
  uint8_t bit;
  char name[5];
};
const FeatureName kFeatures[] = {
    {0, "FPU"},  {1, "VME"},   {3, "PSE"},   {4, "TSC"},  {6, "PAE"},  {8, "CX8"},   {9, "APIC"},
    {12, "MTRR"}, {15, "CMOV"}, {23, "MMX"}, {25, "SSE"}, {26, "SSE2"}, {32, "SSE3"},
};

struct PageR {
  Cells label[15], source[15];
  Cells cls[3], classSource[3], clockSource[2];
  Cells absent, real, v86, noCoprocessor, emulated, integrated, c387, c287, active, inactive, yes, no;
  InBase byte, word;
  Cells value;
} r;

void MakeWide(Cells& c, const char* s) {
  Make(c, s, high);
  Wide(c);
}

void FitBase() {
  Fit(r.byte, false);
  Fit(r.word, true);
}

void Open() {
  for (uint8_t i = 0; i < 15; ++i) {
    Make(r.label[i], kLabelsR[i], high);
    Make(r.source[i], kSourcesR[i], high);
  }
  for (uint8_t i = 0; i < 3; ++i) {
    MakeWide(r.cls[i], kClasses[i]);
    Make(r.classSource[i], kClassSources[i], high);
  }
  for (uint8_t i = 0; i < 2; ++i) Make(r.clockSource[i], kClockSources[i], high);
  MakeWide(r.absent, "(nicht vorhanden)");
  MakeWide(r.real, "Real Mode");
  MakeWide(r.v86, "Virtual-8086-Modus");
  MakeWide(r.noCoprocessor, "nicht vorhanden");
  MakeWide(r.emulated, "emuliert (EM-Bit)");
  MakeWide(r.integrated, "integriert");
  MakeWide(r.c387, "80387");
  MakeWide(r.c287, "80287");
  MakeWide(r.active, "aktiv");
  MakeWide(r.inactive, "nicht aktiv");
  MakeWide(r.yes, "ja");
  MakeWide(r.no, "nein");
  FitBase();
  Frame("P R O Z E S S O R", true, 8, " <B>inär     <O>ktal     <D>ezimal     <H>exadezimal     <Escape>");
}

// A number in the base without its leading zeros, its letter behind.
void AppendShort(Cells& c, uint16_t v) {
  const Cells& f = Format(r.byte, v);
  uint8_t end = 0;
  while (end < f.len && (f.cell[end] & 0xFF) != ' ') ++end;
  uint8_t lead = 0;
  while (lead + 2 < end && (f.cell[lead] & 0xFF) == '0') ++lead;
  for (uint8_t i = lead; i < end; ++i) c.cell[c.len++] = f.cell[i];
}

void AppendText(Cells& c, const char* s) {
  while (*s && c.len < 25) c.cell[c.len++] = Cell(static_cast<uint8_t>(*s++));
}

void Cycle() {
  uint8_t cls = ProcessorClass();
  uint8_t k = cls == kCpu80386 ? 0 : cls == kCpu80486 ? 1 : 2;
  bool cpuid = cls == kCpuCpuid;
  uint8_t vendor[12];
  uint32_t signature = 0, edx = 0, ecx = 0;
  uint8_t brand[48], brandLen = 0;
  if (cpuid) {
    CpuidAnswer a = Cpuid(0);
    __builtin_memcpy(vendor, &a.ebx, 4);
    __builtin_memcpy(vendor + 4, &a.edx, 4);
    __builtin_memcpy(vendor + 8, &a.ecx, 4);
    if (a.eax >= 1) {
      CpuidAnswer b = Cpuid(1);
      signature = b.eax;
      edx = b.edx;
      ecx = b.ecx;
    }
    uint32_t top = Cpuid(0x80000000u).eax;
    if (top >= 0x80000004u && top <= 0x800000FFu) {
      for (uint32_t leaf = 0; leaf < 3; ++leaf) {
        CpuidAnswer b = Cpuid(0x80000002u + leaf);
        __builtin_memcpy(brand + 16 * leaf, &b, 16);
      }
      while (brandLen < 48 && brand[brandLen]) ++brandLen;
    }
  }
  Row(1, r.label[0], r.cls[k], r.classSource[k]);
  Cells c;
  if (cpuid) {
    c.len = 0;
    for (uint8_t i = 0; i < 12; ++i) c.cell[c.len++] = Cell(vendor[i]);
    Wide(c);
    Row(2, r.label[1], c, r.source[1]);
  } else {
    Row(2, r.label[1], r.absent, r.source[1]);
  }
  if (signature) {
    uint16_t family = (signature >> 8) & 0x0F, model = (signature >> 4) & 0x0F;
    if (family == 0x0F) family = static_cast<uint16_t>(family + ((signature >> 20) & 0xFF));
    if (family >= 0x06) model = static_cast<uint16_t>(model + ((signature >> 12) & 0xF0));
    c.len = 0;
    AppendShort(c, family);
    AppendText(c, " / ");
    AppendShort(c, model);
    AppendText(c, " / ");
    AppendShort(c, signature & 0x0F);
    Wide(c);
    Row(3, r.label[2], c, r.source[2]);
  } else {
    Row(3, r.label[2], r.absent, r.source[2]);
  }
  uint8_t names[64], n = 0;
  if (signature || edx)
    for (const FeatureName& f : kFeatures) {
      uint32_t word = f.bit < 32 ? edx : ecx;
      if (!((word >> (f.bit & 31)) & 1)) continue;
      if (n) names[n++] = ' ';
      for (const char* p = f.name; *p; ++p) names[n++] = static_cast<uint8_t>(*p);
    }
  for (uint8_t i = 0; i < 3; ++i) {
    if (i == 0 && n == 0) c = r.absent;
    else Piece(c, names, n, 21, i);
    Row(static_cast<uint8_t>(4 + i), r.label[3 + i], c, r.source[3 + i]);
  }
  for (uint8_t i = 0; i < 3; ++i) {
    if (i == 0 && brandLen == 0) c = r.absent;
    else Piece(c, brand, brandLen, 21, i);
    Row(static_cast<uint8_t>(7 + i), r.label[6 + i], c, r.source[6 + i]);
  }
  uint16_t msw = MachineStatusWord();
  Row(10, r.label[9], msw & 1 ? r.v86 : r.real, r.source[9]);
  c = Format(r.word, msw);
  Wide(c);
  Row(11, r.label[10], c, r.source[10]);
  const Cells* co;
  if (msw & 4) {
    co = &r.emulated;
  } else {
    uint8_t kind = CoprocessorTest();
    co = kind == 0 ? &r.noCoprocessor : cls >= kCpu80486 ? &r.integrated : kind == 2 ? &r.c387 : &r.c287;
  }
  Row(12, r.label[11], *co, r.source[11]);
  bool tsc = (edx >> 4) & 1;
  uint32_t khz = MeasureClockKhz(cls, tsc);
  c.len = 0;
  AppendText(c, "ca. ");
  c.len = static_cast<uint8_t>(c.len + Decimal(c.cell + c.len, (khz + 500) / 1000));
  AppendText(c, " MHz");
  Wide(c);
  Row(13, r.label[12], c, r.clockSource[tsc]);
  Row(14, r.label[13], A20LineOn() ? r.active : r.inactive, r.source[13]);
  const Cells* hma = &r.absent;
  if (dosVersion >= 500) {
    Answer h = Int<0x21>(0x3306);
    if ((h.ax & 0xFF) != 0xFF) hma = (h.dx >> 12) & 1 ? &r.yes : &r.no;
  }
  Row(15, r.label[14], *hma, r.source[14]);
}

void Key(uint16_t key) {
  if (BaseKey(key)) FitBase();
}

}  // namespace

extern const Page kPageR = {'R', Open, Cycle, Key};

}  // namespace calib
