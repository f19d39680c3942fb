// Soak run of the terminal build's core: one table page on the simulated PC
// for many page cycles, in this process, with the memory in use measured
// after a warm-up and at the end. Prints one line of figures; the exit code
// is 1 when the memory grew or the page did not come through.
//
//   velkor_soak [page letter] [cycles] [profile]
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "platform/simulated/keys.h"
#include "tests/driver/session.h"

namespace {
size_t allocations = 0;  // calls of operator new
}  // namespace

void* operator new(size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

struct Memory {
  long rssKb = 0;
  size_t heapBytes = 0;
};

Memory Measure() {
  Memory m;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) m.rssKb = std::atol(line.c_str() + 6);
  struct mallinfo2 info = mallinfo2();
  m.heapBytes = info.uordblks + info.hblkhd;
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  std::string page = argc > 1 ? argv[1] : "a";
  long cycles = argc > 2 ? std::atol(argv[2]) : 100000;
  std::string profile = argc > 3 ? argv[3] : "vga-at";
  const int kWarmUp = 1000;

  vt::Session s(profile);
  Memory before, after;
  uint64_t pollsBefore = 0, pollsAfter = 0;
  size_t allocationsBefore = 0, allocationsAfter = 0;
  s.Keys(page).Idle(kWarmUp).Do([&](sim::Pc& pc) {
    Measure();  // the first one touches the pages the measurement itself needs
    before = Measure();
    allocationsBefore = allocations;  // after the measurement's own
    pollsBefore = pc.keyPolls;
  });
  // Idle counts in int steps of the script; long runs go in pieces.
  for (long left = cycles; left > 0; left -= 10000) s.Idle(static_cast<int>(left < 10000 ? left : 10000));
  s.Do([&](sim::Pc& pc) {
     allocationsAfter = allocations;
     after = Measure();
     pollsAfter = pc.keyPolls;
   })
      .Snap()
      .Key(sim::key::kEscape)
      .Idle(2)
      .Key(sim::key::kEscape);
  int code = s.Run();

  // The page still stands at the end: its frame and title, no failure report.
  bool pageShown = !s.snaps().empty() && !s.last().Trimmed(5).empty() && !s.last().Contains("Runtime");
  // The heap must not grow at all; the resident set may take a page or two
  // the warm-up did not touch.
  bool grew = after.heapBytes > before.heapBytes || after.rssKb > before.rssKb + 64;
  std::printf("soak page %c (%s): %llu cycles, RSS %ld KB before and %ld KB after, heap %zu bytes before "
              "and %zu bytes after, %zu allocations, exit code %d%s\n",
              std::toupper(static_cast<unsigned char>(page[0])), profile.c_str(),
              static_cast<unsigned long long>(pollsAfter - pollsBefore), before.rssKb, after.rssKb,
              before.heapBytes, after.heapBytes, allocationsAfter - allocationsBefore, code, grew ? ", MEMORY GREW" : "");
  if (!pageShown) std::printf("%s", s.last().Dump().c_str());
  return grew || code != 0 || !pageShown ? 1 : 0;
}
