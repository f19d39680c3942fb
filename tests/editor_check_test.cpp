// The editor's invariants over many decoded runs: Pos = First + Col - 1,
// Col inside the field, the text within its maximum length, nothing written
// outside the field's cells.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/driver/editor_check.h"

namespace {

TEST(EditorInvariants, HoldOverSeededRandomRuns) {
  std::mt19937 rng(20240611);
  for (int i = 0; i < 3000; ++i) {
    std::vector<uint8_t> bytes(20 + rng() % 300);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    std::string error = vt::CheckEditorRun(bytes.data(), bytes.size());
    ASSERT_EQ(error, "") << "run " << i;
  }
}

}  // namespace
