// libFuzzer target: the walks of DOS's chains over random memory.
#include <cstdio>
#include <cstdlib>

#include "fuzz/chain_walks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem = fuzz::RunChainWalks(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "machine fault: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
