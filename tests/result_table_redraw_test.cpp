// The result table's redraw as the user sees it when fields hold codes that
// act as controls, or codes below 0Eh that do not: each field is written as
// MoveCursor and WriteText would write it, and the fields after it still
// stand in their places.
#include <gtest/gtest.h>

#include <string>

#include "frame/program.h"
#include "frame/state.h"
#include "platform/simulated/clock.h"
#include "platform/simulated/pc.h"
#include "screen/page_frame.h"
#include "screen/screen.h"
#include "screen/text_basics.h"
#include "tests/driver/snapshot.h"

namespace {

struct Machine {
  Machine() : clock({1994, 12, 5, 9, 5, 3, 0}), pc(sim::DefaultProfile(), clock) {
    sim::current = &pc;
    InitScreen();
    InitUpcase();
    InitState();
    SetWindow(1, 4, 80, 25);
    UseHighIntensity();
    ClearWindow();
    PCode = 'A';
    ClearResultTable();
  }
  ~Machine() { sim::current = nullptr; }
  sim::VirtualClock clock;
  sim::Pc pc;
};

// What a cell range of the screen shows, byte by byte (codes below 20h as
// they are, so a control shown as a glyph is told apart from one obeyed).
std::string Cells(const vt::Snapshot& s, int column, int row, int len) {
  std::string r;
  for (int i = 0; i < len; ++i) r += static_cast<char>(s.Char(column + i, row));
  return r;
}

TEST(ResultTableRedraw, ControlsActAndTheFieldsBehindThemStayInPlace) {
  Machine m;
  // Screen row of table row r is r + 8; the window starts at screen row 4.
  SetRow(1, "Vorher", "ab\rXY", "Quelle 1");
  SetRow(2, "Danach", "Ergebnis 2", "Quelle 2");
  SetRow(4, "L1\nL2", "", "");
  SetRow(6, "", "", "ab\bc");
  SetRow(7, "x\x0Cy\x1F" "z", "\x0E\x10", "Ende");
  RedrawResultTable();
  vt::Snapshot s = vt::Capture(m.pc);

  struct Expect {
    int column, row;
    std::string cells;
  } expected[] = {
      {5, 9, "Vorher"},       // before the field with the carriage return
      {35, 9, "ab"},          // up to the carriage return
      {1, 9, "XY"},           // after it, at the window's first column
      {60, 9, "Quelle 1"},    // the same row's source still at its column
      {5, 10, "Danach"},      // and the next row in place
      {35, 10, "Ergebnis 2"},
      {60, 10, "Quelle 2"},
      {5, 12, "L1"},          // a line feed goes down one row, same column
      {7, 13, "L2"},
      {60, 14, "ac"},         // a backspace steps back one column
      {5, 15, "x\x0Cy\x1F" "z"},  // codes below 0Eh and 1Fh that are no controls show as glyphs
      {35, 15, "\x0E\x10"},
      {60, 15, "Ende"},
  };
  for (const Expect& e : expected) {
    EXPECT_EQ(Cells(s, e.column, e.row, static_cast<int>(e.cells.size())), e.cells)
        << "at column " << e.column << ", row " << e.row << "\n" << s.Dump();
    EXPECT_EQ(s.AttrOf(e.column, e.row, static_cast<int>(e.cells.size())), TextAttribute);
  }
  // The carriage return sent nothing elsewhere: the rest of row 9 between
  // the fields is still blank, and so is row 11.
  EXPECT_EQ(Cells(s, 3, 9, 2), "  ");
  EXPECT_EQ(Cells(s, 37, 9, 23), std::string(23, ' '));
  EXPECT_EQ(s.Trimmed(11), "");
}

TEST(ResultTableRedraw, EmptyFieldsWriteNothingAndOldTextStays) {
  Machine m;
  SetRow(3, "Langer alter Text", "123456", "Quelle");
  RedrawResultTable();
  ClearResultTable();
  SetRow(3, "Kurz", "", "X");
  RedrawResultTable();
  vt::Snapshot s = vt::Capture(m.pc);
  EXPECT_EQ(Cells(s, 5, 11, 17), "Kurzer alter Text");
  EXPECT_EQ(Cells(s, 35, 11, 6), "123456");
  EXPECT_EQ(Cells(s, 60, 11, 6), "Xuelle");
}

// Where the fields cannot go straight into video memory (writes through
// the BIOS), the redraw shows the same cells and leaves the cursor at the
// same place as the direct one.
TEST(ResultTableRedraw, ThroughTheBiosTheSameAsStraightIn) {
  std::string screens[2];
  for (int direct = 0; direct < 2; ++direct) {
    Machine m;
    DirectWrites = direct != 0;
    SetRow(1, "Vorher", "ab\rXY", "Quelle 1");
    SetRow(2, "Danach", "Ergebnis 2", "Quelle 2");
    SetRow(4, "L1\nL2", "", "");
    SetRow(7, "x\x0Cy", "\x0E\x10", "Ende");
    SetRow(15, "Letzte", "Zeile", "");
    RedrawResultTable();
    SyncHardwareCursor();
    vt::Snapshot s = vt::Capture(m.pc);
    screens[direct] = s.Dump() + " cursor " + std::to_string(s.cursorColumn) + "," + std::to_string(s.cursorRow);
    DirectWrites = true;
  }
  EXPECT_EQ(screens[0], screens[1]);
  EXPECT_NE(screens[1].find("Zeile"), std::string::npos);
}

}  // namespace
