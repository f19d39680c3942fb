// The ways out of VELKOR.EXE on every page, in DOSBox: a Ctrl-Break, DOS's
// break and a division failure each give the report with the open page's
// letter, put back every vector VELKOR hooked and leave the start colours.
// One DOSBox run holds all cases, one run of VELKOR each.
#include <gtest/gtest.h>

#include <string>

#include "frame/page_table.h"
#include "tests/dos/dosbox_session.h"

namespace {

const uint8_t kStartColours = 0x1E;  // yellow on blue, not the BIOS's 07h

std::string Pages() {
  std::string keys;
  for (char k : std::string("ABCDEFGHIJKLMNOPQ"))
    if (FindPage(static_cast<uint8_t>(k))) keys += k;
  return keys;
}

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

TEST(DosboxWaysOut, EveryPageGivesTheReportWithItsLetterAndRestoresTheMachine) {
  const std::string pages = Pages();
  vt::DosboxSession s;
  s.PaintScreen(kStartColours).TimeLimit(120);
  for (const WayOut& w : kWaysOut)
    for (char page : pages) {
      s.Keys(std::string(1, page)).Idle(2);
      w.signal(s);
      s.Idle().NextRun();
    }
  s.Run();
  ASSERT_EQ(s.runs(), pages.size() * 3);
  size_t i = 0;
  for (const WayOut& w : kWaysOut)
    for (char page : pages) {
      const vt::DosRun& r = s.run(i++);
      SCOPED_TRACE(std::string(w.name) + " on page " + page);
      const vt::Snapshot& f = r.final;
      EXPECT_EQ(r.ExitCode(), w.exitCode) << f.Dump();
      EXPECT_EQ(r.result.exitType, 0);  // through function 4Ch, not DOS's own abort
      EXPECT_EQ(f.Trimmed(2), "  * * * * *   A C H T U N G   * * * * *") << f.Dump();
      EXPECT_EQ(f.Trimmed(4), "  VELKOR wurde wegen eines Programmfehlers abgebrochen !!!");
      EXPECT_EQ(f.Row(10).substr(0, 19), std::string("  Interner PCode: ") + page) << f.Dump();
      bool division = w.exitCode == 200;
      EXPECT_EQ(f.Trimmed(13), division ? r.ExpectedDivideLine() : "");
      EXPECT_EQ(f.cursorRow, division ? 14 : 13);
      EXPECT_EQ(f.cursorColumn, 1);
      EXPECT_EQ(f.cursorStart, r.start.cursorStart);
      EXPECT_EQ(f.cursorEnd, r.start.cursorEnd);
      for (int row = 1; row <= 25; ++row) EXPECT_EQ(f.AttrOf(1, row, 80), kStartColours) << "row " << row;
      EXPECT_TRUE(r.ChangedVectors().empty());
    }
}

}  // namespace
