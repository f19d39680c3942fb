// libFuzzer target: random machine access on the simulated PC.
#include <cstdio>
#include <cstdlib>

#include "fuzz/machine_ops.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem = fuzz::RunMachineOps(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "machine fault: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
