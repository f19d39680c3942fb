// VELKOR on the simulated PC started from the screens a user leaves behind
// (40 columns, 43 or 50 rows, a graphics mode, page 1, a hidden cursor,
// bright backgrounds): the menu on 80 x 25 text on page 0 in colours of the
// attribute under the cursor, and the user's screen back at every way out,
// cleared in those colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/exit.h"
#include "tests/driver/session.h"

namespace {

struct Call {
  uint16_t ax, bx, cx, dx;
};

struct StartScreen {
  const char* profile;
  const char* name;
  std::vector<Call> calls;  // interrupt 10h before VELKOR starts
  uint8_t paint;            // the attribute under the cursor, 0: as the calls left it
  uint8_t colours;          // the start attribute VELKOR must derive
  uint8_t runMode;
  uint8_t endMode, endColumns, endRows;
};

const StartScreen kScreens[] = {
    {"vga-at", "40 columns (mode 1)", {{0x0001, 0, 0, 0}}, 0x1E, 0x1E, 3, 1, 40, 25},
    {"vga-at", "40 columns grey (mode 0)", {{0x0000, 0, 0, 0}}, 0x70, 0x70, 2, 0, 40, 25},
    {"vga-at", "50 rows", {{0x0003, 0, 0, 0}, {0x1112, 0, 0, 0}}, 0x17, 0x17, 3, 3, 80, 50},
    {"vga-at", "43 rows", {{0x1201, 0x30, 0, 0}, {0x0003, 0, 0, 0}, {0x1112, 0, 0, 0}}, 0x30, 0x30, 3, 3, 80, 43},
    {"vga-at", "50 rows, bright backgrounds", {{0x0003, 0, 0, 0}, {0x1112, 0, 0, 0}, {0x1003, 0, 0, 0}},
     0x97, 0x17, 3, 3, 80, 50},
    {"ega-286", "43 rows", {{0x0003, 0, 0, 0}, {0x1112, 0, 0, 0}}, 0x17, 0x17, 3, 3, 80, 43},
    {"vga-at", "graphics mode 4", {{0x0004, 0, 0, 0}}, 0, 0x07, 3, 3, 80, 25},
    {"vga-at", "graphics mode 13h", {{0x0013, 0, 0, 0}}, 0, 0x07, 3, 3, 80, 25},
    {"vga-at", "display page 1", {{0x0501, 0, 0, 0}}, 0x1E, 0x1E, 3, 3, 80, 25},
    {"vga-at", "hidden cursor", {{0x0100, 0, 0x2000, 0}}, 0x1E, 0x1E, 3, 3, 80, 25},
    {"vga-at", "1Fh, cursor bottom right", {{0x0200, 0, 0, 0x184F}}, 0x1F, 0x1F, 3, 3, 80, 25},
    {"mono", "mode 7", {}, 0x70, 0x70, 7, 7, 80, 25},
    // Colours in which nothing shows: those of a text mode freshly set.
    {"mono", "mode 7, blinking black on black", {}, 0x80, 0x07, 7, 7, 80, 25},
    {"vga-at", "white on white", {}, 0x77, 0x07, 3, 3, 80, 25},
    {"vga-at", "dark grey on black", {}, 0x08, 0x07, 3, 3, 80, 25},
    {"xt", "CGA, 40 columns", {{0x0001, 0, 0, 0}}, 0x1E, 0x1E, 3, 1, 40, 25},
};

struct WayOut {
  const char* name;
  std::function<void(sim::Pc&)> leave;
  int exitCode;
};
const WayOut kWaysOut[] = {
    {"Escape", [](sim::Pc& pc) { pc.PushKey(sim::key::kEscape); }, 0},
    {"break", [](sim::Pc& pc) { pc.breakRequested = true; }, 255},
    {"failure", [](sim::Pc&) { RunTimeFailure(200, FarAddress{0x1234, 0x0056}); }, 200},
};

struct Screen {
  uint8_t mode, columns, rows, page, height, control;
  uint16_t pageStart;
  uint8_t cursorStart, cursorEnd;
};

// A BIOS before the EGA keeps no rows: 25 then.
Screen Read(sim::Pc& pc) {
  uint8_t rows = *pc.Raw(0x484) ? static_cast<uint8_t>(*pc.Raw(0x484) + 1) : 25;
  return Screen{*pc.Raw(0x449), *pc.Raw(0x44A), rows, *pc.Raw(0x462),
                *pc.Raw(0x485), *pc.Raw(0x465), static_cast<uint16_t>(*pc.Raw(0x44E) | *pc.Raw(0x44F) << 8),
                *pc.Raw(0x461), *pc.Raw(0x460)};
}

// The attribute of a cell of the page shown, in the screen's own geometry.
uint8_t AttrAt(sim::Pc& pc, const Screen& v, unsigned cell) {
  return *pc.Raw(sim::Pc::Linear(pc.VideoSegment(), static_cast<uint16_t>(v.pageStart + 2 * cell + 1)));
}

TEST(StartScreens, MenuOnTextAndTheUsersScreenBackAtEveryWayOut) {
  for (const StartScreen& st : kScreens)
    for (const WayOut& w : kWaysOut) {
      SCOPED_TRACE(std::string(st.profile) + ", " + st.name + ", " + w.name);
      vt::Session s(st.profile);
      sim::Pc& pc = s.pc();
      for (const Call& c : st.calls) {
        Registers r = ZeroRegisters();
        r.ax = c.ax;
        r.bx = c.bx;
        r.cx = c.cx;
        r.dx = c.dx;
        pc.Interrupt(0x10, r);
      }
      Screen start = Read(pc);
      if (st.paint) {
        uint16_t cursor = static_cast<uint16_t>(*pc.Raw(0x450 + 2 * start.page) | *pc.Raw(0x451 + 2 * start.page) << 8);
        unsigned cell = (cursor >> 8) * start.columns + (cursor & 0xFF);
        pc.Store8(sim::Pc::Linear(pc.VideoSegment(), static_cast<uint16_t>(start.pageStart + 2 * cell + 1)), st.paint);
      }
      Screen menu{};
      s.Idle().Do([&menu](sim::Pc& p) { menu = Read(p); }).Snap().Do(w.leave).Idle();
      EXPECT_EQ(s.Run(), w.exitCode);

      EXPECT_EQ(menu.mode, st.runMode);
      EXPECT_EQ(menu.columns, 80);
      EXPECT_EQ(menu.rows, 25);
      EXPECT_EQ(menu.page, 0);
      const vt::Snapshot& m = s.snap(0);
      EXPECT_EQ(m.Text(15, 2, 14), "VELKOR  V 2.02") << m.Dump();
      EXPECT_EQ(m.Text(5, 6, 31), "< A > - Hardware: Konfiguration");
      EXPECT_EQ(m.AttrOf(1, 1, 80), st.colours | 0x08);
      EXPECT_EQ(m.AttrOf(15, 2, 14), st.colours & 0x77);

      Screen f = Read(pc);
      EXPECT_EQ(f.mode, st.endMode);
      EXPECT_EQ(f.columns, st.endColumns);
      EXPECT_EQ(f.rows, st.endRows);
      EXPECT_EQ(f.page, start.page);
      EXPECT_EQ(f.pageStart, start.pageStart);
      if (st.endMode == start.mode) {
        EXPECT_EQ(f.height, start.height);
        EXPECT_EQ(f.control & 0x20, start.control & 0x20) << "blinking";
      }
      EXPECT_EQ(f.cursorStart, start.cursorStart);
      EXPECT_EQ(f.cursorEnd, start.cursorEnd);
      unsigned wrong = 0;
      for (unsigned i = 0; i < unsigned(st.endColumns) * st.endRows; ++i) wrong += AttrAt(pc, f, i) != st.colours;
      EXPECT_EQ(wrong, 0u) << "cells of the cleared screen in other colours";
    }
}

// The report after a break or a failure on a 40-column screen: its lines
// broken at blanks and indented again, no word split at the edge, on the
// machine's own 40 columns.
TEST(StartScreens, TheReportOnFortyColumnsBreaksItsLinesBetweenWords) {
  const char* const kRows[] = {
      "",
      "  * * * * *   A C H T U N G   * * * * *",
      "",
      "  VELKOR wurde wegen eines",
      "  Programmfehlers abgebrochen !!!",
      "",
      "  Ich m\x94" "chte Sie bitten, den folgenden",
      "  PCode und die Nummer",
      "  des Runtime-Errors zu notieren und",
      "  mir mitzuteilen. Danke",
      "",
      "",
      "  Interner PCode: E",
      "",
      "",
  };
  for (const char* profile : {"vga-at", "xt"})
    for (const WayOut& w : kWaysOut) {
      if (w.exitCode == 0) continue;
      SCOPED_TRACE(std::string(profile) + ", " + w.name);
      vt::Session s(profile);
      Registers r = ZeroRegisters();
      r.ax = 0x0001;
      s.pc().Interrupt(0x10, r);
      s.Keys("e").Idle().Do(w.leave).Idle();
      EXPECT_EQ(s.Run(), w.exitCode);
      sim::Pc& pc = s.pc();
      ASSERT_EQ(*pc.Raw(0x44A), 40);
      auto row = [&pc](int n) {
        std::string t;
        for (int c = 0; c < 40; ++c) t += static_cast<char>(*pc.Raw(0xB8000 + 2 * (40 * (n - 1) + c)));
        return t.substr(0, t.find_last_not_of(' ') + 1);
      };
      for (int n = 1; n <= 15; ++n) EXPECT_EQ(row(n), kRows[n - 1]) << "row " << n;
      EXPECT_EQ(row(16), w.exitCode == 200 ? "  Runtime-Error 200 bei 1234:0056" : "");
      EXPECT_EQ(row(17), "");
    }
}

// A cursor the user left hidden (or one hidden some other way) stays hidden
// at the end, but the fields of pages J and P show a cursor to type at: the
// one a text mode starts with.
TEST(StartScreens, FieldsShowACursorWhereTheUsersWasHidden) {
  struct Case {
    const char* profile;
    uint16_t shape;    // the user's
    uint16_t editing;  // while a field is edited
  };
  const Case cases[] = {
      {"vga-at", 0x2000, 0x0607}, {"vga-at", 0x2607, 0x0607}, {"mono", 0x200C, 0x0B0C},
      {"vga-at", 0x0007, 0x0007}, {"vga-at", 0x0C0D, 0x0C0D},  // visible ones as they are
  };
  for (const Case& c : cases)
    for (const char* keys : {"js", "pi"}) {
      SCOPED_TRACE(std::string(c.profile) + ", " + keys + ", shape " + std::to_string(c.shape));
      vt::Session s(c.profile);
      Registers r = ZeroRegisters();
      r.ax = 0x0100;
      r.cx = c.shape;
      s.pc().Interrupt(0x10, r);
      s.Idle().Snap().Keys(keys).Idle().Snap();
      for (int i = 0; i < 3; ++i) s.Key(sim::key::kEscape).Idle();
      EXPECT_EQ(s.Run(), 0);
      EXPECT_TRUE(s.snap(0).CursorHidden()) << "in the menu";
      EXPECT_EQ(s.snap(1).cursorStart << 8 | s.snap(1).cursorEnd, c.editing) << s.snap(1).Dump();
      EXPECT_EQ(s.final().cursorStart << 8 | s.final().cursorEnd, c.shape);
    }
}

}  // namespace
