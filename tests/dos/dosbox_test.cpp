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

TEST(Dosbox, PortPagesShowWhatTheBiosHoldsInEveryBase) {
  vt::DosboxSession s;
  s.WithSerialPorts().Keys("e").Idle().Snap().Keys("h").Idle().Snap().Key(kEscape).Idle();
  s.Keys("f").Idle().Snap().Keys("b").Idle().Snap().Key(kEscape).Idle().Key(kEscape);
  EXPECT_EQ(s.Run(), 0);
  const vt::Snapshot& e = s.snap(0);
  EXPECT_EQ(e.Text(13, 5, 55), "S C H N I T T S T E L L E N  -  P O R T A D R E S S E N") << e.Dump();
  EXPECT_EQ(e.Text(5, 10, 31), "Schnittstellen seriell:       2");
  EXPECT_EQ(e.Text(5, 13, 73), "Portadresse Seriell 1:        001016d                  0000h:0400h Word  ");
  EXPECT_EQ(e.Text(5, 14, 73), "Portadresse Seriell 2:        000760d                  0000h:0402h Word  ");
  EXPECT_EQ(e.Text(35, 15, 17), "000000d          ");
  const vt::Snapshot& h = s.snap(1);
  EXPECT_EQ(h.Text(5, 10, 31), "Schnittstellen seriell:       2") << h.Dump();
  EXPECT_EQ(h.Text(35, 13, 17), "03F8h            ");
  EXPECT_EQ(h.Text(35, 14, 17), "02F8h            ");
  EXPECT_EQ(h.Text(35, 16, 17), "0000h            ");
  const vt::Snapshot& f = s.snap(2);  // the base stays as H set it
  EXPECT_EQ(f.Text(18, 5, 45), "S C H N I T T S T E L L E N  -  T I M E O U T") << f.Dump();
  EXPECT_EQ(f.Text(5, 13, 73), "Timeout Seriell 1:            01h                      0000h:047Ch Byte  ");
  EXPECT_EQ(s.snap(3).Text(35, 13, 17), "00000001b        ") << s.snap(3).Dump();
}

}  // namespace
