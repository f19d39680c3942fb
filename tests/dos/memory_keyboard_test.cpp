// Pages I and N of VELKOR.EXE in DOSBox: its built-in EMS and XMS, and the
// keyboard flags as the helper sets them.
#include <gtest/gtest.h>

#include <regex>

#include "platform/simulated/keys.h"
#include "tests/dos/dosbox_session.h"

namespace {

using sim::key::kEscape;

std::string ResultOf(const vt::Snapshot& s, int row) { return s.Text(35, row + 8, 21); }
std::string LabelOf(const vt::Snapshot& s, int row) { return s.Text(5, row + 8, 25); }

TEST(DosboxMemoryPage, ShowsDosboxsEmsAndXms) {
  vt::DosboxSession s;
  s.Keys("i").Idle(2).Snap().Key(kEscape).Idle().Key(kEscape);
  EXPECT_EQ(s.Run(), 0);
  const vt::Snapshot& p = s.snap(0);
  EXPECT_EQ(ResultOf(p, 2), "   640 Kilobyte      ") << p.Dump();
  const std::regex kilobytes(" *[1-9][0-9]* Kilobyte *");
  EXPECT_TRUE(std::regex_match(ResultOf(p, 6), kilobytes)) << ResultOf(p, 6);
  EXPECT_TRUE(std::regex_match(ResultOf(p, 7), kilobytes)) << ResultOf(p, 7);
  EXPECT_EQ(ResultOf(p, 8), "   4.0               ");
  EXPECT_EQ(ResultOf(p, 10), "    JA               ");
  EXPECT_TRUE(std::regex_match(ResultOf(p, 11), std::regex(" *[0-9]+ Kilobyte *"))) << ResultOf(p, 11);
}

TEST(DosboxSpecialKeysPage, FollowsTheFlagBytes) {
  vt::DosboxSession s;
  s.SetByte(0x417, 0x20).SetByte(0x418, 0x00).Keys("n").Idle(2).Snap()
      .SetByte(0x417, 0x62).Idle(2).Snap()
      .SetByte(0x417, 0x20).Idle(2).Snap()
      .Key(kEscape).Idle().Key(kEscape);
  EXPECT_EQ(s.Run(), 0);
  const vt::Snapshot& off = s.snap(0);
  EXPECT_EQ(ResultOf(off, 1), "aktiv                ") << off.Dump();
  EXPECT_EQ(ResultOf(off, 2), "nicht aktiv          ");
  EXPECT_EQ(ResultOf(off, 5), "nicht gedrückt       ");
  EXPECT_EQ(ResultOf(off, 12), "00100000             ");
  const vt::Snapshot& on = s.snap(1);
  EXPECT_EQ(ResultOf(on, 2), "aktiv                ") << on.Dump();
  EXPECT_EQ(LabelOf(on, 5), "Shift:     links         ");
  EXPECT_EQ(ResultOf(on, 5), "gedrückt             ");
  EXPECT_EQ(ResultOf(on, 11), "01100010             ");
  EXPECT_EQ(ResultOf(on, 12), "01100010             ");
  EXPECT_EQ(s.snap(2).Dump(), off.Dump());
}

}  // namespace
