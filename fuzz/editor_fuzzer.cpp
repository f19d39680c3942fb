// libFuzzer target: the field editor on the simulated PC, its invariants
// checked after every key (tests/driver/editor_check.h).
#include <cstdio>
#include <cstdlib>

#include "tests/driver/editor_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error = vt::CheckEditorRun(data, size);
  if (!error.empty()) {
    std::fprintf(stderr, "editor invariant broken: %s\n", error.c_str());
    std::abort();
  }
  return 0;
}

// Prints the count of keys checked when the fuzzer ends.
namespace {
struct KeyCount {
  ~KeyCount() { std::fprintf(stderr, "editor keys checked: %llu\n", static_cast<unsigned long long>(vt::EditorKeysChecked())); }
} keyCount;
}  // namespace
