// The date mode of the field editor typed over or out of order: a tens
// digit typed in front of a units digit already there must not make a day
// above 31, a month above 12 or the month 00, in either form; the units
// that do not fit are blanked and wait to be typed, so that a date can
// still be typed over from left to right.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/simulated/keys.h"
#include "screen/field_editor.h"
#include "screen/screen.h"
#include "tests/driver/session.h"
#include "tests/driver/texts.h"

namespace {

using namespace sim::key;

const uint8_t kColumn = 10, kRow = 12;

struct Shown {
  std::string cells;  // the 10 cells once the keys are handled
  int cursor = 0;     // the cursor's position in the field then
  std::string text;   // what Enter stores
};

// Keys below 100h are characters, the others BIOS key words.
Shown Edit(const char* type, const char* start, const std::vector<uint16_t>& keys) {
  vt::Session s;
  for (uint16_t k : keys) s.Key(k < 0x100 ? sim::KeyForChar(static_cast<uint8_t>(k)) : k);
  s.Idle(1).Snap().Key(kEnter);
  Text text = vt::Cp(start);
  uint8_t col = 0, pos = 0, first = 0;
  s.RunCore([&] { EditField(kColumn, kRow, 0x1E, 10, 10, col, pos, first, ReadKeyCode, vt::Cp(type), text); });
  Shown r;
  r.cells = s.snap(0).Text(kColumn, kRow, 10);
  r.cursor = s.snap(0).cursorColumn - kColumn + 1;
  r.text = vt::Utf8(text);
  return r;
}

TEST(AuditDateEntry, TensTypedInFrontOfUnitsThatCannotFollowThemBlankThoseUnits) {
  struct Case {
    const char* type;
    const char* start;
    std::vector<uint16_t> keys;
    const char* cells;
    int cursor;
  } cases[] = {
      // Day first: the day's tens over units that allow no such day.
      {"D", "19.05.1994", {'3'}, "3 .05.1994", 2},
      {"D", "19.05.1994", {'2'}, "29.05.1994", 2},
      {"D", "11.05.1994", {'3'}, "31.05.1994", 2},
      {"D", "  .  .    ", {kRight, '9', kHome, '3'}, "3 .  .    ", 2},
      {"D", "12.05.1994", {'3', '1', '0', '1'}, "31.01.1994", 7},  // typed over, left to right
      // The month's tens: no month above 12 and no month 00.
      {"D", "01.05.1994", {kRight, kRight, '1'}, "01.1 .1994", 5},
      {"D", "01.02.1994", {kRight, kRight, '1'}, "01.12.1994", 5},
      {"D", "01.10.1994", {kRight, kRight, '0'}, "01.0 .1994", 5},
      {"D", "01.  .    ", {kRight, kRight, kRight, '0', kLeft, kLeft, '0'}, "01.0 .    ", 5},
      {"D", "01.  .    ", {kRight, kRight, kRight, '0', kLeft, kLeft, '1'}, "01.10.    ", 5},
      // Year first: the day at 9 and 10, the month at 6 and 7.
      {"!", "1994.05.19", {kEnd, kLeft, '3'}, "1994.05.3 ", 10},
      {"!", "1994.05.11", {kEnd, kLeft, '3'}, "1994.05.31", 10},
      {"!", "1994.03.01", {kRight, kRight, kRight, kRight, '1'}, "1994.1 .01", 7},
      {"!", "1994.01.01", {kRight, kRight, kRight, kRight, '1'}, "1994.11.01", 7},
      {"!", "1994.10.01", {kRight, kRight, kRight, kRight, '0'}, "1994.0 .01", 7},
  };
  for (const Case& c : cases) {
    Shown s = Edit(c.type, c.start, c.keys);
    SCOPED_TRACE(std::string(c.type) + " " + c.start + " -> " + c.cells);
    EXPECT_EQ(s.cells, c.cells);
    EXPECT_EQ(s.cursor, c.cursor);
    EXPECT_EQ(s.text, c.cells);
  }
}

}  // namespace
