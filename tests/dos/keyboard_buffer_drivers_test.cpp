// Pages O, L, Q and M of VELKOR.EXE in DOSBox: keys through DOSBox's BIOS
// buffer, what DOSBox has loaded, its mouse driver and its country record.
#include <gtest/gtest.h>

#include "platform/simulated/keys.h"
#include "tests/dos/dosbox_session.h"

namespace {

using sim::key::kEscape;

std::string ResultOf(const vt::Snapshot& s, int row) {
  std::string t = s.Text(35, row + 8, 21);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

TEST(DosboxKeyBufferPage, KeysGoThroughDosboxsBuffer) {
  vt::DosboxSession s;
  s.Keys("o").Idle(4).Snap()
      .Keys("xA").Idle(8).Snap()
      .Key(sim::key::kF1).Idle(8).Snap()
      .Key(0x320D).Idle(8).Snap()  // Ctrl+M
      .Key(kEscape).Idle(2).Snap().Key(kEscape);
  ASSERT_EQ(s.Run(), 0);
  const vt::Snapshot& empty = s.snap(0);
  EXPECT_EQ(ResultOf(empty, 6), "32") << empty.Dump();  // 'o' has gone through
  EXPECT_EQ(ResultOf(empty, 7), "32");
  EXPECT_EQ(empty.Char(17, 9), 0x1F);
  EXPECT_EQ(empty.Char(17, 13), 0x1E);
  for (int row : {9, 10, 11}) EXPECT_EQ(ResultOf(empty, row), "NEIN") << row;

  const vt::Snapshot& a = s.snap(1);
  EXPECT_EQ(ResultOf(a, 13), "65") << a.Dump();
  EXPECT_EQ(ResultOf(a, 14), "A");
  EXPECT_EQ(a.Text(20, 10, 3), " 65");  // entry 2 keeps the key: LSB, MSB, character
  EXPECT_EQ(a.Text(20, 11, 3), " 30");
  EXPECT_EQ(a.Text(22, 12, 1), "A");
  EXPECT_EQ(ResultOf(a, 6), "36");
  EXPECT_EQ(a.Char(25, 9), 0x1F);
  EXPECT_EQ(a.Char(25, 13), 0x1E);

  EXPECT_EQ(ResultOf(s.snap(2), 13), "0   + 59") << s.snap(2).Dump();
  EXPECT_EQ(ResultOf(s.snap(2), 14), ";");
  EXPECT_EQ(ResultOf(s.snap(3), 13), "13");
  EXPECT_EQ(ResultOf(s.snap(3), 14), "CR");
  // Escape leaves the page and the menu takes it; the second one ends.
  EXPECT_TRUE(s.snap(4).Contains("< O > - Tastatur: Scancode, Puffer")) << s.snap(4).Dump();
}

TEST(DosboxResidentProgramsPage, OnlyDosboxsXmsIsLoaded) {
  vt::DosboxSession s;
  s.Keys("l").Idle(2).Snap().Key(kEscape).Idle().Key(kEscape);
  ASSERT_EQ(s.Run(), 0);
  const vt::Snapshot& l = s.snap(0);
  for (int row = 1; row <= 15; ++row)
    EXPECT_EQ(ResultOf(l, row), row == 12 ? "aktiv" : "nicht aktiv") << row << l.Dump();
}

TEST(DosboxMousePage, ShowsDosboxsMouseDriver) {
  vt::DosboxSession s;
  s.Keys("q").Idle(2).Snap().Key(kEscape).Idle().Key(kEscape);
  ASSERT_EQ(s.Run(), 0);
  const vt::Snapshot& q = s.snap(0);
  const char* const results[16] = {"", "3-Tasten Maus", "PS/2-Maus", "PS/2-Modus", "8.05", "",
                                   "nicht gedrückt", "nicht gedrückt", "nicht gedrückt", "", "0",
                                   "0", "50", "50", "50", "496 Byte"};
  for (int row = 1; row <= 15; ++row) EXPECT_EQ(ResultOf(q, row), results[row]) << row << q.Dump();
}

TEST(DosboxCountrySettingsPage, ShowsDosboxsUsaRecord) {
  vt::DosboxSession s;
  s.Keys("m").Idle(2).Snap().Key(kEscape).Idle().Key(kEscape);
  ASSERT_EQ(s.Run(), 0);
  const vt::Snapshot& m = s.snap(0);
  const char* const results[16] = {"", "1", "437", "", "0 (USA, MMTTJJ)", "12 Stunden", "", "$",
                                   "0 ($xxxxx)", "", ",", ".", "-", ":", ",", "2"};
  for (int row = 1; row <= 15; ++row) EXPECT_EQ(ResultOf(m, row), results[row]) << row << m.Dump();
}

}  // namespace
