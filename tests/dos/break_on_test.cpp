// VELKOR.EXE in DOSBox with BREAK ON, where DOS looks for a break on its
// calls: Ctrl-Break, Ctrl-C and DOS's own 23h in the menu, on a few pages,
// on the information screen and in the field editor end with 255, the
// report alone from the top of the screen and every vector back.
#include <gtest/gtest.h>

#include <string>

#include "platform/simulated/keys.h"
#include "tests/dos/dosbox_session.h"

namespace {

const uint16_t kCtrlC = 0x2E03;

struct Place {
  const char* name;
  const char* keys;
  char pcode;
  bool editing;
};
const Place kPlaces[] = {
    {"menu", "", ' ', false},       {"information screen", " ", ' ', false}, {"page A", "A", 'A', false},
    {"page K", "K", 'K', false},    {"page O", "O", 'O', false},             {"page P", "P", 'P', false},
    {"field editor", "P", 'P', true},
};

struct Way {
  const char* name;
  void (*signal)(vt::DosboxSession&);
};
const Way kWays[] = {
    {"Ctrl-Break", [](vt::DosboxSession& s) { s.CtrlBreak(); }},
    {"Ctrl-C", [](vt::DosboxSession& s) { s.Key(kCtrlC); }},
    {"interrupt 23h", [](vt::DosboxSession& s) { s.DosBreak(); }},
};

TEST(DosboxBreakOn, EveryWayEndsWith255AndTheReportAloneAtTheTop) {
  vt::DosboxSession s;
  s.BreakOn().TimeLimit(120);
  // The switch as VELKOR reads it: page K's Break-Test row.
  s.Keys("K").Idle(2).Snap().Key(sim::key::kEscape).Idle().Key(sim::key::kEscape).NextRun();
  for (const Way& w : kWays)
    for (const Place& p : kPlaces) {
      s.Keys(p.keys).Idle(2);
      if (p.editing) s.Key(sim::key::kEnter).Keys("12").Idle();
      w.signal(s);
      s.Idle().NextRun();
    }
  ASSERT_EQ(s.Run(), 0);
  ASSERT_EQ(s.snaps().size(), 1u);
  EXPECT_EQ(s.snap(0).Text(35, 16, 21), "aktiv" + std::string(16, ' ')) << s.snap(0).Dump();
  const size_t places = sizeof kPlaces / sizeof kPlaces[0];
  ASSERT_EQ(s.runs(), 1 + places * (sizeof kWays / sizeof kWays[0]));
  size_t i = 1;
  for (const Way& w : kWays)
    for (const Place& p : kPlaces) {
      const vt::DosRun& r = s.run(i++);
      SCOPED_TRACE(std::string(w.name) + ", " + p.name);
      const vt::Snapshot& f = r.final;
      EXPECT_EQ(r.ExitCode(), 255) << f.Dump();
      EXPECT_EQ(r.result.exitType, 0);  // through function 4Ch, not DOS's own abort
      EXPECT_EQ(f.Trimmed(2), "  * * * * *   A C H T U N G   * * * * *") << f.Dump();
      EXPECT_EQ(f.Trimmed(4), "  VELKOR wurde wegen eines Programmfehlers abgebrochen !!!");
      EXPECT_EQ(f.Row(10).substr(0, 19), std::string("  Interner PCode: ") + p.pcode);
      for (int row : {1, 3, 5, 8, 9, 11, 12}) EXPECT_EQ(f.Trimmed(row), "") << "row " << row;
      for (int row = 13; row <= 25; ++row) EXPECT_EQ(f.Trimmed(row), "") << "row " << row << "\n" << f.Dump();
      EXPECT_EQ(f.cursorRow, 13);
      EXPECT_EQ(f.cursorColumn, 1);
      EXPECT_TRUE(r.ChangedVectors().empty());
    }
}

}  // namespace
