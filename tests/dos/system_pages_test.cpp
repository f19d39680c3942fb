// Pages A and K of VELKOR.EXE in DOSBox: what its BIOS and its DOS hold.
#include <gtest/gtest.h>

#include <regex>

#include "platform/simulated/keys.h"
#include "tests/dos/dosbox_session.h"

namespace {

using sim::key::kEscape;

std::string ResultOf(const vt::Snapshot& s, int row) { return s.Text(35, row + 8, 21); }
std::string SourceOf(const vt::Snapshot& s, int row) { return s.Text(60, row + 8, 18); }
std::string Field(std::string text) {
  text.resize(21, ' ');
  return text;
}

TEST(DosboxHardwarePage, ShowsDosboxsMachineAndDrives) {
  vt::DosboxSession s;
  s.Keys("a").Idle(2).Snap().Key(kEscape).Idle().Key(kEscape);
  ASSERT_EQ(s.Run(), 0);
  const vt::Snapshot& a = s.snap(0);
  EXPECT_EQ(ResultOf(a, 1), Field("PC/AT komp.")) << a.Dump();
  EXPECT_EQ(ResultOf(a, 3), Field("erkannt"));
  EXPECT_EQ(ResultOf(a, 4), Field("VGA mit Farb-Monitor"));
  EXPECT_EQ(ResultOf(a, 6), Field("01/01/92"));
  EXPECT_EQ(ResultOf(a, 10), Field("MF-2 Tastatur"));
  EXPECT_EQ(SourceOf(a, 10), "0000h:0496h Byte  ");
  // DOSBox's equipment word has bit 0 clear; its list of lists counts no
  // block devices; the mounted folder is the one fixed drive C:.
  EXPECT_EQ(ResultOf(a, 11), Field("nicht erkannt"));
  EXPECT_EQ(ResultOf(a, 13), Field("1"));
  EXPECT_EQ(ResultOf(a, 14), Field("0"));
  EXPECT_EQ(ResultOf(a, 15), Field("26"));
}

TEST(DosboxOperatingSystemPage, ShowsDosboxsDos) {
  vt::DosboxSession s;
  s.StartAt(1994, 12, 5, 9, 5, 3).Keys("k").Idle(2).Snap().Key(kEscape).Idle().Key(kEscape);
  ASSERT_EQ(s.Run(), 0);
  const vt::Snapshot& k = s.snap(0);
  const char* rows[] = {"  5.00", "     1", "   255", "   437", "   437", "    /", "    C:",
                        "nicht aktiv", "nicht aktiv", "first fit", "05.12.1994"};
  for (int n = 1; n <= 11; ++n) EXPECT_EQ(ResultOf(k, n), Field(rows[n - 1])) << n << "\n" << k.Dump();
  EXPECT_TRUE(std::regex_match(ResultOf(k, 12), std::regex("09:0[5-9]:[0-5][0-9] {13}"))) << ResultOf(k, 12);
  EXPECT_TRUE(std::regex_match(ResultOf(k, 13), std::regex("5[0-9]{5} {15}"))) << ResultOf(k, 13);
  EXPECT_EQ(ResultOf(k, 14), Field("0"));
  EXPECT_TRUE(std::regex_match(ResultOf(k, 15), std::regex("[0-9]+\\.[0-9]+\\.[0-9]{4}  [0-9]+:[0-9]+ *")))
      << ResultOf(k, 15);
}

}  // namespace
