// The simulated DOS's process: the handlers DOS keeps in 22h, 23h and 24h,
// the program's start (EXEC saves them in its PSP) and its end (function
// 4Ch puts them back from there, as every DOS does).
#include "platform/simulated/addresses.h"
#include "platform/simulated/capture.h"
#include "platform/simulated/pc.h"
#include "platform/simulated/run.h"

namespace sim {
namespace {

// Where the PSP keeps the vectors: 0Ah terminate address, 0Eh break
// handler, 12h critical error handler.
const uint8_t kSavedVectors[][2] = {{0x22, 0x0A}, {0x23, 0x0E}, {0x24, 0x12}};

uint32_t CurrentPsp(Pc& pc) { return Pc::Linear(ProgramPsp(pc), 0); }

}  // namespace

uint16_t ProgramPsp(Pc& pc) { return replayer ? replayer->programPsp() : pc.Read16(dosvar::kCurrentPsp); }

void EndProgram(Pc& pc, uint8_t code) {
  uint32_t psp = CurrentPsp(pc);
  for (const auto& v : kSavedVectors) pc.SetVector(v[0], {pc.Read16(psp + v[1] + 2), pc.Read16(psp + v[1])});
  LeaveProgram(code);
}

void StartProgram(Pc& pc) {
  uint32_t psp = CurrentPsp(pc);
  for (const auto& v : kSavedVectors) {
    FarAddress a = pc.Vector(v[0]);
    pc.Write16(psp + v[1], a.offset);
    pc.Write16(psp + v[1] + 2, a.segment);
  }
}

void InstallDosProcess(Pc& pc) {
  // The shell's return address: never called.
  pc.SetVector(0x22, pc.ServeDosRoutine([](Registers&) {}, 0xCB));
  // DOS's own break handler ends the program behind its back, without its
  // exit code (DOS's abort gives 0).
  pc.SetVector(0x23, pc.ServeDosRoutine(
                         [&pc](Registers&) {
                           if (ProgramRunning()) EndProgram(pc, 0);
                         },
                         0xCF));
  // DOS's critical error handler: "Fail" (from DOS 3.1 on; before, "Ignore").
  pc.SetVector(0x24, pc.ServeDosRoutine(
                         [&pc](Registers& r) {
                           const DosProfile& d = pc.profile().dos;
                           r.SetAL(d.major * 100 + d.minor >= 310 ? 3 : 0);
                         },
                         0xCF));
  pc.SetDosFunction(0x4C, [&pc](Registers& r) {
    if (ProgramRunning()) EndProgram(pc, r.AL());
  });
}

}  // namespace sim
