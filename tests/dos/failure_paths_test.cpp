// The ways out of VELKOR.EXE on every page and in the menu, in DOSBox: a
// Ctrl-Break, DOS's break and a division failure each give the report with
// the open page's letter (a blank in the menu), put back every vector VELKOR
// hooked and leave the start colours. One DOSBox run holds all cases, one
// run of VELKOR each.
#include <gtest/gtest.h>

#include <string>

#include "tests/dos/dosbox_session.h"

namespace {

const uint8_t kStartColours = 0x1E;  // yellow on blue, not the BIOS's 07h

// Where each way out starts: the key that opens it and what its screen
// shows on row 5 (the menu: row 6). DOSBox's BIOS is of the AT class, so
// page B opens too.
struct Place {
  const char* keys;
  char pcode;
  const char* shows;
};
const Place kPlaces[] = {
    {"", ' ', "< A > - Hardware: Konfiguration"},
    {"A", 'A', "H A R D W A R E  -  K O N F I G U R A T I O N"},
    {"B", 'B', "C M O S  -  S E T U P"},
    {"C", 'C', "D I S K E T T E N  -  L A U F W E R K E"},
    {"D", 'D', "V I D E O  /  G R A F I K K A R T E"},
    {"E", 'E', "S C H N I T T S T E L L E N  -  P O R T A D R E S S E N"},
    {"F", 'F', "S C H N I T T S T E L L E N  -  T I M E O U T"},
    {"G", 'G', "S T A T U S  -  P A R A L L E L"},
    {"H", 'H', "S T A T U S  -  S E R I E L L"},
    {"I", 'I', "S P E I C H E R  -  A U S W E R T U N G"},
    {"J", 'J', "S P E I C H E R  -  D U M P"},
    {"K", 'K', "B E T R I E B S S Y S T E M   A L L G ."},
    {"L", 'L', "B E T R I E B S S Y S T E M   P R O G R A M M E"},
    {"M", 'M', "L Ä N D E R  -  E I N S T E L L U N G"},
    {"N", 'N', "T A S T A T U R  -  S T A T U S"},
    {"O", 'O', "T A S T A T U R  -  P U F F E R"},
    {"P", 'P', "D I R E K T E R   I N T E R R U P T - A U F R U F"},
    {"Q", 'Q', "M A U S"},
};

struct WayOut {
  const char* name;
  void (*signal)(vt::DosboxSession&);
  int exitCode;
};
const WayOut kWaysOut[] = {
    {"Ctrl-Break", [](vt::DosboxSession& s) { s.CtrlBreak(); }, 255},
    {"interrupt 23h", [](vt::DosboxSession& s) { s.DosBreak(); }, 255},
    {"division by zero", [](vt::DosboxSession& s) { s.DivideByZero(); }, 200},
};

TEST(DosboxWaysOut, EveryPageAndTheMenuGiveTheReportWithTheLetterAndRestoreTheMachine) {
  const size_t places = sizeof kPlaces / sizeof kPlaces[0];
  vt::DosboxSession s;
  s.PaintScreen(kStartColours).TimeLimit(120);
  for (const WayOut& w : kWaysOut)
    for (const Place& p : kPlaces) {
      s.Keys(p.keys).Idle(2).Snap();
      w.signal(s);
      s.Idle().NextRun();
    }
  s.Run();
  ASSERT_EQ(s.runs(), places * 3);
  size_t i = 0;
  for (const WayOut& w : kWaysOut)
    for (const Place& p : kPlaces) {
      const vt::DosRun& r = s.run(i++);
      SCOPED_TRACE(std::string(w.name) + " after \"" + p.keys + "\"");
      ASSERT_EQ(r.snaps.size(), 1u) << r.final.Dump();
      const vt::Snapshot& open = r.snaps[0];
      if (*p.keys)
        EXPECT_NE(open.Row(5).find(p.shows), std::string::npos) << open.Dump();
      else
        EXPECT_EQ(open.Text(5, 6, 31), p.shows) << open.Dump();

      const vt::Snapshot& f = r.final;
      EXPECT_EQ(r.ExitCode(), w.exitCode) << f.Dump();
      EXPECT_EQ(r.result.exitType, 0);  // through function 4Ch, not DOS's own abort
      EXPECT_EQ(f.Trimmed(2), "  * * * * *   A C H T U N G   * * * * *") << f.Dump();
      EXPECT_EQ(f.Trimmed(4), "  VELKOR wurde wegen eines Programmfehlers abgebrochen !!!");
      EXPECT_EQ(f.Trimmed(6), "  Ich möchte Sie bitten, den folgenden PCode und die Nummer");
      EXPECT_EQ(f.Trimmed(7), "  des Runtime-Errors zu notieren und mir mitzuteilen. Danke");
      EXPECT_EQ(f.Row(10).substr(0, 19), std::string("  Interner PCode: ") + p.pcode) << f.Dump();
      for (int row : {1, 3, 5, 8, 9, 11, 12, 14, 25}) EXPECT_EQ(f.Trimmed(row), "") << "row " << row;
      bool division = w.exitCode == 200;
      EXPECT_EQ(f.Trimmed(13), division ? r.ExpectedDivideLine() : "");  // no failure line after a break
      EXPECT_EQ(f.cursorRow, division ? 14 : 13);
      EXPECT_EQ(f.cursorColumn, 1);
      EXPECT_EQ(f.cursorStart, r.start.cursorStart);
      EXPECT_EQ(f.cursorEnd, r.start.cursorEnd);
      for (int row = 1; row <= 25; ++row) EXPECT_EQ(f.AttrOf(1, row, 80), kStartColours) << "row " << row;
      EXPECT_TRUE(r.ChangedVectors().empty());
    }
}

}  // namespace
