// libFuzzer target: random machine access on the simulated PC.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "fuzz/machine_ops.h"

namespace {
// Each run builds a new PC, and a fresh megabyte of memory costs more in
// page faults than the run itself: the memory image's block is kept for the
// next PC. It stays one malloc block, so the sanitizer still guards its ends.
const size_t kImageSize = 1u << 20;
void* image = nullptr;  // the block, while a PC holds it or while it is spare
bool imageInUse = false;
}  // namespace

void* operator new(size_t size) {
  if (size == kImageSize && !imageInUse) {
    if (!image) image = std::malloc(kImageSize);
    if (!image) throw std::bad_alloc();
    imageInUse = true;
    return image;
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
  if (p && p == image) {
    imageInUse = false;
    return;
  }
  std::free(p);
}

void operator delete(void* p, size_t) noexcept { operator delete(p); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem = fuzz::RunMachineOps(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "machine fault: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
