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

// Cycle after cycle the same row is stored anew, as the pages do, with
// values that change in the middle, get shorter, grow past what was shown
// before, gain and lose codes below 0Eh, and labels that switch between
// literals and texts. After each redraw the row shows every field written
// over what the screen held (a shorter value leaves the old end standing),
// in the colours of that redraw.
TEST(ResultTableRedraw, ChangingValuesShowAsWrittenAnewEachCycle) {
  Machine m;
  static const char kLabelA[] = "Erste Zeile:";
  static const char kLabelB[] = "Zweite:";
  static const char kSource[] = "Quelle";
  struct Step {
    const char* literal;  // the label as a literal, or 0 for the text below
    std::string label, result;
    bool low;             // the table drawn in low intensity
    std::string row;      // screen row 9 from column 1, trailing blanks cut
  } steps[] = {
      {kLabelA, "", "12345", false, "    Erste Zeile:                  12345                    Quelle"},
      {kLabelA, "", "12945", false, "    Erste Zeile:                  12945                    Quelle"},
      {kLabelA, "", "129", false, "    Erste Zeile:                  12945                    Quelle"},
      {kLabelA, "", "1294567", false, "    Erste Zeile:                  1294567                  Quelle"},
      {kLabelB, "", "x\x0Ey", false, "    Zweite:eile:                  x\x0Ey4567                  Quelle"},
      {kLabelB, "", "xyz", true, "    Zweite:eile:                  xyz4567                  Quelle"},
      {kLabelB, "", "xyz", false, "    Zweite:eile:                  xyz4567                  Quelle"},
      {0, "Erste Zeile:", "xyz4567", false, "    Erste Zeile:                  xyz4567                  Quelle"},
      {kLabelB, "", "\x0E", false, "    Zweite:eile:                  \x0Eyz4567                  Quelle"},
      {kLabelA, "", "", false, "    Erste Zeile:                  \x0Eyz4567                  Quelle"},
      // Cells kept beyond the value's end are in the colours of an older
      // redraw; a value growing over them again shows in the new ones.
      {kLabelA, "", "1294567", false, "    Erste Zeile:                  1294567                  Quelle"},
      {kLabelA, "", "129", true, "    Erste Zeile:                  1294567                  Quelle"},
      {kLabelA, "", "1294568", true, "    Erste Zeile:                  1294568                  Quelle"},
      {kLabelA, "", "12", false, "    Erste Zeile:                  1294568                  Quelle"},
      {kLabelA, "", "1294568", false, "    Erste Zeile:                  1294568                  Quelle"},
  };
  for (const Step& st : steps) {
    ClearResultTable();
    UseHighIntensity();
    if (st.low) UseLowIntensity();
    Text result(st.result.c_str());
    result.len = static_cast<uint8_t>(st.result.size());
    if (st.literal) {
      SetRow(1, st.literal, result, kSource);
    } else {
      Text label(st.label.c_str()), source(kSource);
      SetRow(1, label, result, source);
    }
    RedrawResultTable();
    vt::Snapshot s = vt::Capture(m.pc);
    std::string row = Cells(s, 1, 9, 80);
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(row, st.row) << "after storing \"" << st.result << "\"\n" << s.Dump();
    uint8_t attribute = TextAttribute;
    EXPECT_EQ(s.AttrOf(35, 9, static_cast<int>(st.result.size())), st.result.empty() ? s.AttrOf(35, 9, 1) : attribute);
    EXPECT_EQ(s.AttrOf(60, 9, 6), attribute) << "after storing \"" << st.result << "\"";
  }
}

// A value that turns a shown code into a control, and back: the control
// acts (a carriage return goes to the window's first column), and the
// glyph shows again once it is gone.
TEST(ResultTableRedraw, AValueThatGainsAndLosesAControl) {
  Machine m;
  const char* results[] = {"ab\x0E" "c", "ab\r" "c", "ab\x0E" "d", "a\r" "cd"};
  const char* rows[] = {"    Z:                            ab\x0E" "c",
                        "c   Z:                            ab\x0E" "c",
                        "c   Z:                            ab\x0E" "d",
                        "cd  Z:                            ab\x0E" "d"};
  for (int i = 0; i < 4; ++i) {
    ClearResultTable();
    SetRow(1, "Z:", Text(results[i]), "");
    RedrawResultTable();
    vt::Snapshot s = vt::Capture(m.pc);
    std::string row = Cells(s, 1, 9, 80);
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(row, rows[i]) << "step " << i << "\n" << s.Dump();
  }
}

}  // namespace

// Rows named by a literal and rows of texts sharing fields, table after
// table: a field that held a literal and then a text shows the literal
// again when it comes back, and rows a table leaves empty show nothing of
// the one before.
namespace named {
const char kOn[] = "erkannt      ";
const char kOff[] = "nicht erkannt      ";
bool on = true;
const char* Flag() { return on ? kOn : kOff; }
Text Other() { return Text("anders"); }
Text Number() { return Text("42"); }
const PageRow kNamed[] = {{"Zeile:", 0, "Quelle", Flag}, {"Zwei:", Number, "Q2"}, {"Drei:", 0, "Q3", Flag}};
const PageRow kTexts[] = {{"Zeile:", Other, "Quelle"}, {"", 0, ""}};
}  // namespace named

TEST(ResultTableRedraw, NamedRowsAfterTextsInTheSameFields) {
  Machine m;
  struct Step {
    const PageRow* rows;
    uint8_t count;
    bool on;
    bool viaSetRow;  // row 1 stored as three texts afterwards
    std::string rows9to11[3];
  } steps[] = {
      {named::kNamed, 3, true, false,
       {"    Zeile:                        erkannt                  Quelle", "    Zwei:                         42                       Q2",
        "    Drei:                         erkannt                  Q3"}},
      {named::kNamed, 3, false, false,
       {"    Zeile:                        nicht erkannt            Quelle", "    Zwei:                         42                       Q2",
        "    Drei:                         nicht erkannt            Q3"}},
      {named::kTexts, 2, false, false, {"    Zeile:                        anders                   Quelle", "", ""}},
      {named::kNamed, 3, false, false,
       {"    Zeile:                        nicht erkannt            Quelle", "    Zwei:                         42                       Q2",
        "    Drei:                         nicht erkannt            Q3"}},
      {named::kNamed, 3, false, true,
       {"    Erste:                        Wert                     Q", "    Zwei:                         42                       Q2",
        "    Drei:                         nicht erkannt            Q3"}},
      {named::kNamed, 1, false, false, {"    Zeile:                        nicht erkannt            Quelle", "", ""}},
  };
  for (const Step& st : steps) {
    named::on = st.on;
    UseHighIntensity();
    ClearWindow();
    FillPageRows(st.rows, st.count);
    if (st.viaSetRow) SetRow(1, Text("Erste:"), Text("Wert"), Text("Q"));
    RedrawResultTable();
    vt::Snapshot s = vt::Capture(m.pc);
    for (int i = 0; i < 3; ++i) {
      std::string row = Cells(s, 1, 9 + i, 80);
      row.erase(row.find_last_not_of(' ') + 1);
      EXPECT_EQ(row, st.rows9to11[i]) << "row " << 9 + i << "\n" << s.Dump();
    }
    EXPECT_EQ(s.AttrOf(35, 9, 7), TextAttribute);
  }
}
