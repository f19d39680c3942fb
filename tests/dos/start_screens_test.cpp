// VELKOR.EXE started from the screens a DOS user really leaves behind: 40
// columns, 43 or 50 rows, a graphics mode, another display page, an odd or
// hidden cursor, bright backgrounds, a coloured prompt. Each one: the menu
// shows on an 80 x 25 text screen in colours made of the attribute under
// the cursor, and every way out (Escape, a break, a failure) leaves the
// user's screen as it was, cleared in those colours, with the user's cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/simulated/cp437.h"
#include "platform/simulated/keys.h"
#include "tests/dos/dosbox_session.h"

namespace {

struct Call {
  uint16_t ax, bx, cx, dx;
};

struct StartScreen {
  const char* name;
  std::vector<Call> calls;  // interrupt 10h before VELKOR starts
  uint8_t paint;            // every cell's attribute, 0: as the calls left them
  uint8_t colours;          // the start attribute VELKOR must derive
  uint8_t runMode;          // the text mode the menu must show in
  uint8_t endMode, endColumns, endRows;  // the screen given back
};

// What a run must leave besides: the page and the blinking of the start.
const StartScreen kSvga[] = {
    {"40 columns (mode 1)", {{0x0001, 0, 0, 0}}, 0x1E, 0x1E, 3, 1, 40, 25},
    {"40 columns grey (mode 0)", {{0x0000, 0, 0, 0}}, 0x70, 0x70, 2, 0, 40, 25},
    {"80 columns grey (mode 2)", {{0x0002, 0, 0, 0}}, 0x1E, 0x1E, 2, 2, 80, 25},
    // Colours without the intensity bit, so the title bar's bright clear of
    // the whole screen is not the start colours.
    {"50 rows", {{0x0003, 0, 0, 0}, {0x1112, 0, 0, 0}}, 0x17, 0x17, 3, 3, 80, 50},
    {"43 rows", {{0x1201, 0x30, 0, 0}, {0x0003, 0, 0, 0}, {0x1112, 0, 0, 0}}, 0x30, 0x30, 3, 3, 80, 43},
    {"50 rows, bright backgrounds",
     {{0x0003, 0, 0, 0}, {0x1112, 0, 0, 0}, {0x1003, 0, 0, 0}}, 0x97, 0x17, 3, 3, 80, 50},
    {"28 rows", {{0x0003, 0, 0, 0}, {0x1111, 0, 0, 0}}, 0x17, 0x17, 3, 3, 80, 28},
    {"blinking 9Eh under the cursor", {}, 0x9E, 0x1E, 3, 3, 80, 25},
    {"graphics mode 4", {{0x0004, 0, 0, 0}}, 0, 0x07, 3, 3, 80, 25},
    {"graphics mode 6", {{0x0006, 0, 0, 0}}, 0, 0x07, 3, 3, 80, 25},
    {"graphics mode 12h", {{0x0012, 0, 0, 0}}, 0, 0x07, 3, 3, 80, 25},
    {"graphics mode 13h", {{0x0013, 0, 0, 0}}, 0, 0x07, 3, 3, 80, 25},
    {"display page 1", {{0x0501, 0, 0, 0}}, 0x1E, 0x1E, 3, 3, 80, 25},
    {"hidden cursor", {{0x0100, 0, 0x2000, 0}}, 0x1E, 0x1E, 3, 3, 80, 25},
    {"block cursor", {{0x0100, 0, 0x0007, 0}}, 0x1E, 0x1E, 3, 3, 80, 25},
    {"bright backgrounds", {{0x1003, 0, 0, 0}}, 0xCE, 0x4E, 3, 3, 80, 25},
    {"1Fh, cursor bottom right", {{0x0200, 0, 0, 0x184F}}, 0x1F, 0x1F, 3, 3, 80, 25},
    {"white on white", {}, 0x77, 0x07, 3, 3, 80, 25},
};
const StartScreen kHercules[] = {
    {"mode 7", {}, 0x70, 0x70, 7, 7, 80, 25},
    {"mode 7, hidden cursor", {{0x0100, 0, 0x2000, 0}}, 0, 0x07, 7, 7, 80, 25},
    // Colours in which nothing shows: those of a text mode freshly set.
    {"mode 7, cleared black on black", {{0x0600, 0x0000, 0, 0x184F}}, 0, 0x07, 7, 7, 80, 25},
};
const StartScreen kEga[] = {
    {"43 rows", {{0x0003, 0, 0, 0}, {0x1112, 0, 0, 0}}, 0x17, 0x17, 3, 3, 80, 43},
    {"40 columns (mode 1)", {{0x0001, 0, 0, 0}}, 0x1E, 0x1E, 3, 1, 40, 25},
    // DOSBox's EGA sets mode 7 with every cell black on black.
    {"monochrome mode 7", {{0x0007, 0, 0, 0}}, 0, 0x07, 7, 7, 80, 25},
};
const StartScreen kCga[] = {
    {"40 columns (mode 1)", {{0x0001, 0, 0, 0}}, 0x1E, 0x1E, 3, 1, 40, 25},
    {"graphics mode 6", {{0x0006, 0, 0, 0}}, 0, 0x07, 3, 3, 80, 25},
};

struct WayOut {
  const char* name;
  void (*leave)(vt::DosboxSession&);
  int exitCode;
};
const WayOut kWaysOut[] = {
    {"Escape", [](vt::DosboxSession& s) { s.Key(sim::key::kEscape); }, 0},
    {"Ctrl-Break", [](vt::DosboxSession& s) { s.CtrlBreak(); }, 255},
    {"division by zero", [](vt::DosboxSession& s) { s.DivideByZero(); }, 200},
};

// The report's rows as the user reads them, in the screen's own columns: on
// 40 columns its lines are broken between words.
const std::vector<std::string> kReport80 = {
    "",
    "  * * * * *   A C H T U N G   * * * * *",
    "",
    "  VELKOR wurde wegen eines Programmfehlers abgebrochen !!!",
    "",
    "  Ich möchte Sie bitten, den folgenden PCode und die Nummer",
    "  des Runtime-Errors zu notieren und mir mitzuteilen. Danke",
    "",
    "",
    "  Interner PCode:",
};
const std::vector<std::string> kReport40 = {
    "",
    "  * * * * *   A C H T U N G   * * * * *",
    "",
    "  VELKOR wurde wegen eines",
    "  Programmfehlers abgebrochen !!!",
    "",
    "  Ich möchte Sie bitten, den folgenden",
    "  PCode und die Nummer",
    "  des Runtime-Errors zu notieren und",
    "  mir mitzuteilen. Danke",
    "",
    "",
    "  Interner PCode:",
};

bool Blinking(const vtdos::Screen& v) { return (v.modeControl & 0x20) != 0; }

// Row n (1-based) of the screen in its own columns, without trailing blanks.
std::string RowOf(const vtdos::Screen& v, int n) {
  std::string chars;
  for (unsigned i = 0; i < v.columns; ++i) chars += static_cast<char>(v.cells[2 * ((n - 1) * v.columns + i)]);
  chars.erase(chars.find_last_not_of(' ') + 1);
  return sim::Cp437ToUtf8(reinterpret_cast<const uint8_t*>(chars.data()), chars.size());
}

void Check(const StartScreen& st, const WayOut& w, const vt::DosRun& r) {
  SCOPED_TRACE(std::string(st.name) + ", " + w.name);
  ASSERT_EQ(r.screens.size(), 1u) << r.final.Dump();
  const vtdos::Screen& start = r.result.start;
  const vtdos::Screen& menu = r.screens[0];
  const vt::Snapshot& m = r.snaps[0];

  // The menu on an 80 x 25 text screen on page 0, in the derived colours.
  EXPECT_EQ(menu.mode, st.runMode);
  EXPECT_EQ(menu.columns, 80);
  EXPECT_EQ(menu.rows, 25);
  EXPECT_EQ(menu.page, 0);
  EXPECT_EQ(m.Text(15, 2, 14), "VELKOR  V 2.02") << m.Dump();
  EXPECT_EQ(m.Text(1, 1, 1) + m.Text(80, 1, 1) + m.Text(1, 3, 1) + m.Text(80, 3, 1), "╔╗╚╝");
  EXPECT_EQ(m.Text(5, 6, 31), "< A > - Hardware: Konfiguration");
  uint8_t high = static_cast<uint8_t>(st.colours | 0x08), low = static_cast<uint8_t>(st.colours & 0x77);
  EXPECT_EQ(m.AttrOf(1, 1, 80), high);
  EXPECT_EQ(m.AttrOf(15, 2, 14), low);
  EXPECT_EQ(m.AttrOf(5, 6, 31), high);
  EXPECT_EQ(m.AttrOf(1, 25, 80), high);  // cleared rows below the menu

  // The way out: the user's screen, cleared in the start colours.
  const vtdos::Screen& f = r.result.final;
  EXPECT_EQ(r.ExitCode(), w.exitCode) << r.final.Dump();
  EXPECT_EQ(f.mode, st.endMode);
  EXPECT_EQ(f.columns, st.endColumns);
  EXPECT_EQ(f.rows, st.endRows);
  EXPECT_EQ(f.page, start.page);
  EXPECT_EQ(f.pageStart, start.pageStart);
  if (st.endMode == start.mode) {
    EXPECT_EQ(f.characterHeight, start.characterHeight);
    EXPECT_EQ(Blinking(f), Blinking(start));
  }
  EXPECT_EQ(f.cursorStart, start.cursorStart);
  EXPECT_EQ(f.cursorEnd, start.cursorEnd);
  unsigned wrong = 0, cells = st.endColumns * (st.endRows < 25 ? st.endRows : 25);
  for (unsigned i = 0; i < cells; ++i) wrong += f.cells[2 * i + 1] != st.colours;
  EXPECT_EQ(wrong, 0u) << "cells of the cleared screen in other colours";
  EXPECT_EQ(f.belowAttribute, st.endRows > 25 ? st.colours : 0) << "the rows below the 25th";
  const std::vector<std::string>& report = st.endColumns == 40 ? kReport40 : kReport80;
  for (size_t n = 1; n <= report.size(); ++n)
    EXPECT_EQ(RowOf(f, static_cast<int>(n)), w.exitCode != 0 ? report[n - 1] : "") << "row " << n;
  if (w.exitCode == 0) {
    EXPECT_EQ(f.cursorRow * 100 + f.cursorColumn, 0) << "the cursor at the top left";
  }
  // A graphics mode that is not given back leaves the video BIOS's font
  // vector of the text mode that replaced it; nothing else changes.
  std::vector<int> changed = r.ChangedVectors();
  if (st.endMode != start.mode && !changed.empty() && changed.front() == 0x43) changed.erase(changed.begin());
  EXPECT_TRUE(changed.empty()) << "first changed vector " << (changed.empty() ? 0 : changed[0]);
}

// Each run starts from the machine's usual DOS screen (400 scan lines on a
// VGA, the text mode it boots in), whatever the run before it left.
template <size_t N>
void RunAll(const char* machine, uint8_t bootMode, const StartScreen (&screens)[N]) {
  vt::DosboxSession s(machine);
  s.TimeLimit(150);
  for (const StartScreen& st : screens)
    for (const WayOut& w : kWaysOut) {
      s.Video(0x1202, 0x30).Video(bootMode);
      for (const Call& c : st.calls) s.Video(c.ax, c.bx, c.cx, c.dx);
      if (st.paint) s.Paint(st.paint);
      s.Idle(2).Snap();
      w.leave(s);
      s.Idle().NextRun();
    }
  s.Run();
  ASSERT_EQ(s.runs(), N * 3);
  size_t i = 0;
  for (const StartScreen& st : screens)
    for (const WayOut& w : kWaysOut) Check(st, w, s.run(i++));
}

TEST(DosboxStartScreens, Svga) { RunAll("svga_s3", 3, kSvga); }
TEST(DosboxStartScreens, Hercules) { RunAll("hercules", 7, kHercules); }
TEST(DosboxStartScreens, Cga) { RunAll("cga", 3, kCga); }
TEST(DosboxStartScreens, Ega) { RunAll("ega", 3, kEga); }

// A hidden cursor at the start stays hidden at the end, but the fields of
// pages J and P show the cursor a text mode starts with.
TEST(DosboxStartScreens, FieldsShowACursorWhereTheUsersWasHidden) {
  struct Case {
    const char* machine;
    uint8_t bootMode;
    uint16_t editing;
  };
  for (const Case& c : {Case{"svga_s3", 3, 0x0607}, Case{"hercules", 7, 0x0B0C}}) {
    vt::DosboxSession s(c.machine);
    for (const char* keys : {"js", "pi"}) {
      s.Video(c.bootMode).Video(0x0100, 0, 0x2000).Idle().Keys(keys).Idle().Snap();
      for (int i = 0; i < 3; ++i) s.Key(sim::key::kEscape).Idle();
      s.NextRun();
    }
    s.Run();
    ASSERT_EQ(s.runs(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(std::string(c.machine) + (i ? ", page P" : ", page J"));
      const vt::DosRun& r = s.run(i);
      EXPECT_EQ(r.ExitCode(), 0);
      ASSERT_EQ(r.snaps.size(), 1u);
      EXPECT_EQ(r.snaps[0].cursorStart << 8 | r.snaps[0].cursorEnd, c.editing) << r.snaps[0].Dump();
      EXPECT_EQ(r.final.cursorStart << 8 | r.final.cursorEnd, 0x2000);
    }
  }
}

}  // namespace
