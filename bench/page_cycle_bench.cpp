// One page cycle (page routine and redraw of the result table) of every
// table page on the default simulated PC.
#include <benchmark/benchmark.h>

#include <string>

#include "frame/page_table.h"
#include "frame/program.h"
#include "frame/state.h"
#include "pages/status_panels.h"
#include "platform/simulated/clock.h"
#include "platform/simulated/pc.h"
#include "screen/page_frame.h"
#include "screen/screen.h"
#include "screen/text_basics.h"
#include "tools/memory_dump.h"

namespace {

struct Machine {
  Machine() : clock({1994, 12, 5, 9, 5, 3, 0}), pc(sim::DefaultProfile(), clock) {
    sim::current = &pc;
    InitScreen();
    InitUpcase();
    InitState();
    InitBitLabels();
    DrawTitleBar();
    SetWindow(1, 4, 80, 25);
  }
  ~Machine() { sim::current = nullptr; }
  sim::VirtualClock clock;
  sim::Pc pc;
};

void PageCycle(benchmark::State& state, uint8_t key) {
  Machine m;
  ExtendedMode = true;  // InitState cleared it
  const PageEntry* page = FindPage(key);
  PCode = key;
  if (page->Opening()) page->Opening()();
  page->routine();
  DrawPageFrame(true);
  for (auto _ : state) {
    page->routine();
    RedrawResultTable();
  }
  if (page->Closing()) page->Closing()();
}

// One pass of the dump viewer: read 256 bytes and draw them (the address
// line is the same work as a row of the table).
void DumpPass(benchmark::State& state, uint16_t segment) {
  Machine m;
  PCode = 'J';
  DumpSegment = segment;
  DumpOffset = 0;
  for (auto _ : state) {
    ReadDumpPage();
    DrawDump();
  }
}

void RegisterPages() {
  benchmark::RegisterBenchmark("DumpPass/0000h", DumpPass, 0x0000)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("DumpPass/B800h", DumpPass, 0xB800)->Unit(benchmark::kMicrosecond);
  ExtendedMode = true;  // the extended pages too
  for (uint8_t key = 'A'; key <= 'Z'; ++key) {
    const PageEntry* page = FindPage(key);
    if (!page || page->IsTool()) continue;
    std::string name = std::string("PageCycle/") + static_cast<char>(key);
    benchmark::RegisterBenchmark(name.c_str(), PageCycle, key)->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterPages();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
