// Figures of VELKOR.EXE in DOSBox, for bench/dos_cycles.sh and
// bench/dos_soak.sh:
//
//   velkor_dos_figures cycles [TICKS [PAGES]]  page cycles per second at a
//                                      fixed 3000 instructions a millisecond (a 386SX)
//   velkor_dos_figures soak [PASSES]   every page and back to the menu, PASSES
//                                      times, at DOSBox's full speed
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/simulated/keys.h"
#include "tests/dos/dosbox_session.h"

namespace {

using sim::key::kEscape;

const double kTicksPerSecond = 1193182.0 / 65536.0;
const int kCyclesPerMs = 3000;

// Keyboard polls one page cycle makes: page O asks the BIOS twice (01h, 11h).
int PollsPerCycle(char page) { return page == 'O' ? 2 : 1; }

int Cycles(int ticks, const std::string& pages) {
  vt::DosboxSession s;
  s.Cycles(kCyclesPerMs).TimeLimit(300).Idle();
  // Each window starts and ends at the first poll after a tick.
  for (char p : pages) s.Keys(std::string(1, p)).Idle(3).Wait(55).Mark().Wait(ticks * 55).Mark().Key(kEscape).Idle();
  s.Key(kEscape);
  int code = s.Run();
  auto marks = s.marks();
  if (code != 0 || marks.size() != pages.size() * 2) {
    std::fprintf(stderr, "dos_cycles: the run ended with %d and %zu marks\n", code, marks.size());
    return 1;
  }
  std::printf("page  polls/tick  cycles/s  kinstr/cycle   (DOSBox core=normal, cycles=fixed %d)\n", kCyclesPerMs);
  for (size_t i = 0; i < pages.size(); ++i) {
    const vtdos::Mark& a = marks[i * 2];
    const vtdos::Mark& b = marks[i * 2 + 1];
    double perTick = double(b.polls - a.polls) / double(b.ticks - a.ticks);
    double perSecond = perTick * kTicksPerSecond / PollsPerCycle(pages[i]);
    std::printf("  %c   %10.1f  %8.1f  %12.1f\n", pages[i], perTick, perSecond,
                perSecond > 0 ? kCyclesPerMs / perSecond : 0.0);
  }
  return 0;
}

int Soak(int passes) {
  const std::string pages = "ABCDEFGHIJKLMNOPQ ";
  vt::DosboxSession s;
  s.TimeLimit(3600).Idle().Mark().LoopStart();
  for (char p : pages) s.Keys(std::string(1, p)).Idle(1).Key(kEscape).Idle();
  s.LoopEnd(passes).Mark().Key(kEscape);
  auto t0 = std::chrono::steady_clock::now();
  int code = s.Run();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  auto marks = s.marks();
  bool ok = code == 0 && marks.size() == 2 && s.ChangedVectors().empty() && s.StackUsed() < s.StackSize() * 3 / 4;
  std::printf("soak: %d passes through %zu pages in %.0f s: exit code %d, %u idle polls, stack %d of %d bytes, %zu vectors changed: %s\n",
              passes, pages.size(), seconds, code, marks.size() == 2 ? marks[1].polls - marks[0].polls : 0u,
              s.StackUsed(), s.StackSize(), s.ChangedVectors().size(), ok ? "ok" : "FAULT");
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  int n = argc > 2 ? std::atoi(argv[2]) : 0;
  try {
    if (mode == "cycles") return Cycles(n > 0 ? n : 18, argc > 3 ? argv[3] : "ABCDEFGHIKLMNOQJ");
    if (mode == "soak") return Soak(n > 0 ? n : 1000);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: velkor_dos_figures cycles [TICKS [PAGES]] | soak [PASSES]\n");
  return 2;
}
