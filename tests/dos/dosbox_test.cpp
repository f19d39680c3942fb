// VELKOR.EXE on DOS, in DOSBox: the screens the simulated PC shows and other
// adapters (the failure paths are in failure_paths_test.cpp).
// Each test costs a DOSBox run of about a second, so each one checks a lot.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/simulated/keys.h"
#include "tests/dos/dosbox_session.h"
#include "tests/driver/session.h"

namespace {

using sim::key::kEscape;

const int kClockRow = 4;
const uint8_t kBlinkingYellowOnBlue = 0x9E;

// Seconds since midnight of the "HH:MM:SS Uhr" the menu shows.
int ShownSeconds(const vt::Snapshot& s) {
  int h = -1, m = -1, sec = -1;
  std::sscanf(s.Text(60, kClockRow, 8).c_str(), "%d:%d:%d", &h, &m, &sec);
  return h * 3600 + m * 60 + sec;
}

int Seconds(const vtdos::Screen& s) { return s.hour * 3600 + s.minute * 60 + s.second; }

// Every cell and attribute but the clock row, and the cursor.
void ExpectSameScreen(const vt::Snapshot& dos, const vt::Snapshot& host, const char* what) {
  for (int r = 1; r <= 25; ++r) {
    if (r == kClockRow) continue;
    EXPECT_EQ(dos.Row(r), host.Row(r)) << what << ", row " << r << "\n" << dos.Dump();
    for (int c = 1; c <= 80; ++c)
      EXPECT_EQ(dos.Attr(c, r), host.Attr(c, r)) << what << ", column " << c << ", row " << r;
  }
  EXPECT_EQ(dos.cursorStart, host.cursorStart) << what;
  EXPECT_EQ(dos.cursorEnd, host.cursorEnd) << what;
}

// The same script on the simulated PC, from a screen painted the same way.
vt::Session HostMenuRun(uint8_t paint) {
  vt::Session h;
  for (uint32_t i = 0; i < 80 * 25; ++i) h.pc().Store8(0xB8000 + i * 2 + 1, paint);
  h.Idle().Snap().Advance(1100).Idle().Snap().Keys(" ").Idle().Snap().Key(kEscape).Idle().Snap().Key(kEscape);
  EXPECT_EQ(h.Run(), 0);
  return h;
}

void ExpectClearedInStartColours(const vt::DosboxSession& s, uint8_t attribute) {
  const vt::Snapshot& f = s.final();
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(f.Trimmed(r), "") << f.Dump();
    EXPECT_EQ(f.AttrOf(1, r, 80), attribute) << "row " << r;
  }
  EXPECT_EQ(f.cursorStart, s.start().cursorStart);
  EXPECT_EQ(f.cursorEnd, s.start().cursorEnd);
  EXPECT_EQ(f.cursorColumn, 1);
  EXPECT_EQ(f.cursorRow, 1);
}

// The gates into BIOS and DOS, far memory, interrupts held, ports and the
// memory routines, checked by a DOS program of their own.
TEST(Dosbox, MachineAccessKeepsItsContractOnDos) {
  std::string report = vt::RunDosProgram(MACHTEST_EXE, "MACHTEST.TXT");
  EXPECT_EQ(report.find("FAIL"), std::string::npos) << report;
  EXPECT_NE(report.find("DONE"), std::string::npos) << report;
}

TEST(Dosbox, MenuClockInformationScreenAndEscapeAsOnTheSimulatedPc) {
  vt::DosboxSession s;
  s.PaintScreen(kBlinkingYellowOnBlue).StartAt(1994, 12, 5, 9, 5, 3);
  s.Idle().Snap().Wait(1100).Idle().Snap().Keys(" ").Idle().Snap().Key(kEscape).Idle().Snap().Key(kEscape);
  ASSERT_EQ(s.Run(), 0);
  ASSERT_EQ(s.snaps().size(), 4u);
  vt::Session host = HostMenuRun(kBlinkingYellowOnBlue);
  const char* names[] = {"menu", "menu a second later", "information screen", "menu again"};
  for (size_t i = 0; i < 4; ++i) ExpectSameScreen(s.snap(i), host.snap(i), names[i]);

  // The clock line: the date that was set, a time between start and snapshot.
  for (size_t i : {0u, 1u, 3u}) {
    EXPECT_EQ(s.snap(i).Text(1, kClockRow, 30), host.snap(0).Text(1, kClockRow, 30)) << names[i];
    EXPECT_EQ(s.snap(i).Text(5, kClockRow, 24), "Montag, 5. Dezember 1994");
    EXPECT_EQ(s.snap(i).Text(68, kClockRow, 4), " Uhr");
    EXPECT_GE(ShownSeconds(s.snap(i)), 9 * 3600 + 5 * 60 + 3) << s.snap(i).Row(kClockRow);
    EXPECT_LE(ShownSeconds(s.snap(i)), Seconds(s.screens()[i])) << s.snap(i).Row(kClockRow);
  }
  EXPECT_GT(ShownSeconds(s.snap(1)), ShownSeconds(s.snap(0)));
  EXPECT_EQ(s.snap(0).Attr(60, kClockRow), 0x1E);

  ExpectClearedInStartColours(s, 0x1E);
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

TEST(Dosbox, MenuOnMonochromeAndCgaAdapters) {
  struct Case {
    const char* machine;
    uint16_t segment;
  } cases[] = {{"hercules", 0xB000}, {"cga", 0xB800}};
  vt::Session host = HostMenuRun(0x07);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    vt::DosboxSession s(c.machine);
    s.StartAt(1994, 12, 5, 9, 5, 3).Idle().Snap().Key(kEscape);
    ASSERT_EQ(s.Run(), 0);
    EXPECT_EQ(s.screens()[0].segment, c.segment);
    ExpectSameScreen(s.snap(0), host.snap(0), c.machine);
    EXPECT_EQ(s.snap(0).Text(1, kClockRow, 30), host.snap(0).Text(1, kClockRow, 30)) << s.snap(0).Dump();
    ExpectClearedInStartColours(s, 0x07);
    EXPECT_TRUE(s.ChangedVectors().empty());
  }
}

// Every page there is opens on DOS with its frame, title and key help as
// on the simulated PC, and Escape leaves it; the stack keeps a margin.
TEST(Dosbox, EveryPageOpensAndClosesWithinTheStack) {
  const std::string keys = "ABCDEFGHIJKLMNOPQ ";
  ASSERT_LE(keys.size(), vtdos::kMaxSnaps);
  vt::DosboxSession s;
  vt::Session host;
  s.Idle();
  host.Idle();
  for (char k : keys) {
    s.Keys(std::string(1, k)).Idle(3).Snap().Key(kEscape).Idle();
    host.Keys(std::string(1, k)).Idle(3).Snap().Key(kEscape).Idle();
  }
  s.Key(kEscape);
  host.Key(kEscape);
  ASSERT_EQ(s.Run(), 0);
  ASSERT_EQ(host.Run(), 0);
  ASSERT_EQ(s.snaps().size(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(std::string("page ") + keys[i]);
    for (int r : {1, 2, 3, 5, 25}) EXPECT_EQ(s.snap(i).Row(r), host.snap(i).Row(r)) << s.snap(i).Dump();
  }
  EXPECT_LT(s.StackUsed(), s.StackSize() * 3 / 4);
  EXPECT_GT(s.StackUsed(), 0);
  std::printf("stack: %d of %d bytes used\n", s.StackUsed(), s.StackSize());
  EXPECT_TRUE(s.ChangedVectors().empty());
}

}  // namespace
