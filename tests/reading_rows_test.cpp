// Pages K and I keep a row's text while what the row reads stays the same.
// After other pages have filled the table, whatever way they fill it, each
// must show its own rows again, not theirs.
#include <gtest/gtest.h>

#include <string>

#include "tests/driver/session.h"

namespace {

using sim::key::kEscape;

std::string Row(const vt::Snapshot& s, int n) { return s.Text(5, n + 8, 73); }

TEST(ReadingRows, PagesComeBackWholeAfterOtherPages) {
  struct Case {
    const char* page;
    int liveFrom, liveTo;  // rows that show the clock
  } cases[] = {{"k", 11, 13}, {"i", 0, 0}};
  for (const Case& c : cases) {
    for (const char* other : {"a", "e", "g", "i", "k", "l", "n", "q"}) {
      if (std::string(other) == c.page) continue;
      vt::Session s;
      s.Keys(c.page).Idle().Snap().Key(kEscape).Idle().Keys(other).Idle().Key(kEscape).Idle();
      s.Keys(c.page).Idle().Snap();
      s.Run();
      for (int n = 1; n <= 15; ++n) {
        if (n >= c.liveFrom && n <= c.liveTo) continue;
        EXPECT_EQ(Row(s.snap(1), n), Row(s.snap(0), n)) << c.page << " after " << other << ", row " << n;
      }
    }
  }
}

}  // namespace
