// VELKOR.EXE on DOS, in DOSBox: the same screens as on the simulated PC.
#include <gtest/gtest.h>

#include "platform/simulated/keys.h"
#include "tests/dos/dosbox_session.h"

namespace {

using sim::key::kEscape;

TEST(Dosbox, MenuInformationScreenAndEscape) {
  vt::DosboxSession s;
  s.StartAt(1994, 12, 5, 9, 5, 3).Idle().Snap().Keys(" ").Idle().Snap().Key(kEscape).Idle().Key(kEscape);
  EXPECT_EQ(s.Run(), 0);
  EXPECT_EQ(s.snap(0).Text(15, 2, 14), "VELKOR  V 2.02") << s.snap(0).Dump();
  EXPECT_EQ(s.snap(0).Text(5, 4, 24), "Montag, 5. Dezember 1994");
  EXPECT_EQ(s.snap(0).Text(5, 6, 31), "< A > - Hardware: Konfiguration");
  EXPECT_EQ(s.snap(1).Trimmed(24), "                               --- <Escape> ---") << s.snap(1).Dump();
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.final().Trimmed(r), "") << s.final().Dump();
  EXPECT_TRUE(s.ChangedVectors().empty());
}

}  // namespace
