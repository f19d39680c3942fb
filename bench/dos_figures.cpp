// Figures of VELKOR.EXE in DOSBox, for bench/dos_cycles.sh and
// bench/dos_soak.sh:
//
//   velkor_dos_figures cycles [TICKS [PAGES]]  page cycles per second at a
//                                      fixed 3000 instructions a millisecond (a 386SX),
//                                      the pages CALIB.EXE models beside its least work
//   velkor_dos_figures soak [PASSES]   every page and back to the menu, PASSES
//                                      times, at DOSBox's full speed
//   velkor_dos_figures capture [PARAMS] the machine time and the size of
//                                      VELKOR.EXE /S > CAP.VKS at 3000 instructions a ms
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/simulated/keys.h"
#include "tests/dos/dosbox_session.h"

namespace {

using sim::key::kEscape;

const double kTicksPerSecond = 1193182.0 / 65536.0;
const int kCyclesPerMs = 3000;

// Keyboard polls one page cycle makes: page O asks the BIOS twice (01h, 11h).
int PollsPerCycle(char page) { return page == 'O' ? 2 : 1; }

// Cycles per second of page i of a run's marks.
double PerSecond(const std::vector<vtdos::Mark>& marks, size_t i, char page) {
  const vtdos::Mark& a = marks[i * 2];
  const vtdos::Mark& b = marks[i * 2 + 1];
  double perTick = double(b.polls - a.polls) / double(b.ticks - a.ticks);
  return perTick * kTicksPerSecond / PollsPerCycle(page);
}

// Cells that show the clock or another live value: the two programs run one
// after the other, so these differ by nature and are left out of the
// comparison (page, row, first column, width; rows and columns from 1).
struct LiveCells {
  char page;
  int row, column, width;
};
const LiveCells kLive[] = {
    {'I', 11, 35, 6},  // DOS's largest free block: the programs differ in size
    {'K', 20, 35, 8},  // the time
    {'K', 21, 35, 7},  // the timer ticks' digits
    // Page S: the program's own blocks (its environment, its program block)
    // and the free block behind them, named and sized by the program.
    {'S', 15, 12, 8},
    {'S', 16, 12, 8},
    {'S', 16, 35, 12},
    {'S', 17, 5, 5},
    {'S', 17, 35, 12},
};

bool Live(char page, int cell) {
  int row = cell / 80 + 1, column = cell % 80 + 1;
  for (const LiveCells& l : kLive)
    if (l.page == page && l.row == row && column >= l.column && column < l.column + l.width) return true;
  return false;
}

// The cells of the two screens of a page that differ.
int Differences(char page, const vt::Snapshot& a, const vt::Snapshot& b) {
  int n = 0;
  for (int i = 0; i < 80 * 25; ++i) n += !Live(page, i) && (a.chars[i] != b.chars[i] || a.attrs[i] != b.attrs[i]);
  return n;
}

// The pages CALIB.EXE models (bench/calib/main.cpp lists them): they also
// run there, the least machine work of their cycle, in the same DOSBox after
// VELKOR.EXE, and their screens are compared.
const char kCalibrated[] = "ACDEFGHIJKLMNQRSTUV";
bool Calibrated(char page) { return std::string(kCalibrated).find(page) != std::string::npos; }

int Cycles(int ticks, const std::string& pages) {
  vt::DosboxSession s;
  s.Cycles(kCyclesPerMs).TimeLimit(600).Then(CALIB_EXE).Idle();
  // Each window starts and ends at the first poll after a tick.
  std::string snapped;
  for (char p : pages) {
    s.Keys(std::string(1, p)).Idle(3);
    // The dump's first page shows the vectors VELKOR.EXE hooks itself
    // (00h, 1Bh, 23h, 24h): Home takes both programs to the ROM's.
    if (p == 'J') s.Key(sim::key::kHome).Idle(3);
    s.Wait(55).Mark().Wait(ticks * 55).Mark();
    if (Calibrated(p)) {
      s.Snap();
      snapped += p;
    }
    s.Key(kEscape).Idle();
  }
  s.Key(kEscape);
  int code = s.Run("/X");  // the extended pages R and V too
  if (code != 0 || s.runs() != 2 || s.run(1).ExitCode() != 0 || s.marks().size() != pages.size() * 2 ||
      s.run(1).result.marks != pages.size() * 2) {
    std::fprintf(stderr, "dos_cycles: the runs ended with %d and %d and %zu marks\n", code,
                 s.runs() == 2 ? s.run(1).ExitCode() : -1, s.marks().size());
    return 1;
  }
  std::vector<vtdos::Mark> marks = s.marks();
  std::vector<vtdos::Mark> least(s.run(1).result.mark, s.run(1).result.mark + s.run(1).result.marks);
  std::printf("page  polls/tick  cycles/s  instr/cycle   least: cycles/s  instr/cycle  ratio  cells"
              "   (DOSBox core=normal, cycles=fixed %d)\n", kCyclesPerMs);
  for (size_t i = 0; i < pages.size(); ++i) {
    char p = pages[i];
    double perSecond = PerSecond(marks, i, p);
    const vtdos::Mark& a = marks[i * 2];
    const vtdos::Mark& b = marks[i * 2 + 1];
    std::printf("  %c   %10.1f  %8.1f  %11.0f", p, double(b.polls - a.polls) / double(b.ticks - a.ticks), perSecond,
                perSecond > 0 ? kCyclesPerMs * 1000.0 / perSecond : 0.0);
    size_t snap = snapped.find(p);
    if (snap != std::string::npos) {
      double leastPerSecond = PerSecond(least, i, p);
      int diff = Differences(p, s.run(0).snaps.at(snap), s.run(1).snaps.at(snap));
      if (diff && std::getenv("DOS_CYCLES_SHOW"))
        for (int c = 0; c < 80 * 25; ++c) {
          const vt::Snapshot& x = s.run(0).snaps.at(snap);
          const vt::Snapshot& y = s.run(1).snaps.at(snap);
          if (x.chars[c] != y.chars[c] || x.attrs[c] != y.attrs[c])
            std::fprintf(stderr, "column %d row %d: VELKOR %02X/%02X, CALIB %02X/%02X\n", c % 80 + 1, c / 80 + 1,
                         x.chars[c], x.attrs[c], y.chars[c], y.attrs[c]);
        }
      std::printf("          %8.1f  %11.0f  %5.1f  %s", leastPerSecond, kCyclesPerMs * 1000.0 / leastPerSecond,
                  leastPerSecond / perSecond, diff == 0 ? "identical" : (std::to_string(diff) + " differ").c_str());
    }
    std::printf("\n");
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

// VELKOR.EXE /S > CAP.VKS (with PARAMS in place of /S when given) in DOSBox
// as a user starts it, at the fixed 3000 instructions a millisecond: the
// machine time from the exec to the program's end by the BIOS tick count
// (the helper starts the program right after a tick, so the figure is low
// by less than a tick, 55 ms), and the size of what it wrote.
int CaptureTime(const std::string& params) {
  vt::DosboxSession s;
  s.AsStartedPlain().StartAt(1994, 12, 5, 9, 5, 3).Cycles(kCyclesPerMs).AlignStart().TimeLimit(600);
  s.Idle(1000);  // the pass looks at the keyboard once
  int code = s.Run(params + " > CAP.VKS");
  size_t bytes = s.File("CAP.VKS").size();
  uint32_t ticks = s.result().childEnd - s.result().childStart;
  std::printf("VELKOR.EXE %s > CAP.VKS: %.2f s of machine time (%u ticks), %zu bytes, exit code %d"
              "   (DOSBox svga_s3 16 MB, core=normal, cycles=fixed %d; goals: under 2 s, within a 1.44 MB diskette's "
              "1474560 bytes)\n",
              params.c_str(), ticks / kTicksPerSecond, ticks, bytes, code, kCyclesPerMs);
  return code == 0 && bytes > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  int n = argc > 2 ? std::atoi(argv[2]) : 0;
  try {
    if (mode == "cycles") return Cycles(n > 0 ? n : 18, argc > 3 ? argv[3] : "ABCDEFGHIKLMNOQJRSTUV");
    if (mode == "soak") return Soak(n > 0 ? n : 1000);
    if (mode == "capture") return CaptureTime(argc > 2 ? argv[2] : "/S");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: velkor_dos_figures cycles [TICKS [PAGES]] | soak [PASSES] | capture [PARAMS]\n");
  return 2;
}
