// The date mode of the field editor, through EditField as a caller uses it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/simulated/keys.h"
#include "screen/date_entry.h"
#include "screen/field_editor.h"
#include "screen/screen.h"
#include "tests/driver/session.h"
#include "tests/driver/texts.h"

namespace {

using namespace sim::key;
using vt::Cp;
using vt::Utf8;

const uint8_t kColumn = 10, kRow = 12, kAttr = 0x1E;

struct Outcome {
  KeyCode key = 0;
  std::string text;
  std::string shown;     // the 10 cells while the editor waits for the end key
  int cursor = 0;        // p: the cursor's position in the field then
  int attr = -1;         // the attribute of the 10 cells
  uint8_t attributeAfter = 0;
  int code = -2;
};

// Keys below 100h are characters, the others BIOS key words.
Outcome EditDateField(const char* type, const char* start, const std::vector<uint16_t>& keys,
                      uint16_t endKey = kEnter) {
  vt::Session s;
  for (uint16_t k : keys) s.Key(k < 0x100 ? sim::KeyForChar(static_cast<uint8_t>(k)) : k);
  s.Idle(1).Snap();
  if (endKey) s.Key(endKey);
  Outcome o;
  Text text = Cp(start);
  uint8_t col = 0, pos = 0, first = 0;
  o.code = s.RunCore([&] {
    TextAttribute = 0x07;
    o.key = EditField(kColumn, kRow, kAttr, 3, 3, col, pos, first, ReadKeyCode, Cp(type), text);
    o.attributeAfter = TextAttribute;
  });
  o.text = Utf8(text);
  if (!s.snaps().empty()) {
    o.shown = s.snap(0).Text(kColumn, kRow, 10);
    o.cursor = s.snap(0).cursorColumn - kColumn + 1;
    o.attr = s.snap(0).AttrOf(kColumn, kRow, 10);
  }
  return o;
}

const char* const kBlank = "  .  .    ";

TEST(DateEntry, DaysAndMonthsThatNoYearHasAreBlankedBack) {
  struct Case { std::vector<uint16_t> keys; const char* shown; int cursor; } cases[] = {
      {{'3', '1', '0'}, "31.0 .    ", 5},
      {{'3', '1', '0', '4'}, "31.  .    ", 4},  // 31.04 at once back to the month
      {{'3', '1', '0', '4', '0', '5'}, "31.05.    ", 7},
      {{'3', '0', '0', '2'}, "30.  .    ", 4},
      {{'3', '1', '1', '1'}, "31.  .    ", 4},
      {{'3', '0', '0', '4'}, "30.04.    ", 7},
      {{'2', '9', '0', '2', '1', '9', '9', '9'}, "29.02.199 ", 10},  // the last digit waits again
      {{'2', '9', '0', '2', '1', '9', '9', '9', '6'}, "29.02.1996", 10},
      {{'2', '9', '0', '2', '1', '9', '0', '0'}, "29.02.1900", 10},  // no century rule
      {{'2', '9', '0', '2', '1', '9'}, "29.02.19  ", 9},              // year incomplete
      {{'2', '8', '0', '2', '1', '9', '9', '9'}, "28.02.1999", 10},
  };
  for (const Case& c : cases) {
    Outcome o = EditDateField("D", kBlank, c.keys);
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(o.shown, c.shown);
    EXPECT_EQ(o.cursor, c.cursor);
    EXPECT_EQ(o.attr, kAttr);
    EXPECT_EQ(o.key, 13);
    EXPECT_EQ(o.text, c.shown);
    EXPECT_EQ(o.attributeAfter, 0x07);
  }
}

TEST(DateEntry, ImpossibleDigitsAreRefusedAsTyped) {
  struct Case { const char* type; std::vector<uint16_t> keys; const char* shown; } cases[] = {
      {"D", {'4'}, kBlank},
      {"D", {'3', '2'}, "3 .  .    "},
      {"D", {'3', '1', '2'}, "31.  .    "},  // month tens above 1
      {"D", {'0', '0', '1', '3'}, "00.1 .    "},  // day 00 passes; month 13 does not
      {"D", {'0', '1', '0', '0'}, "01.0 .    "},
      {"D", {'0', '1', '1', '2', '9'}, "01.12.9   "},
      {"!", {'1', '9', '9', '5', '2'}, "1995.  .  "},
      {"!", {'1', '9', '9', '5', '1', '3', '0'}, "1995.10.  "},
      {"!", {'1', '9', '9', '5', '0', '2', '4', '3', '2'}, "1995.02.3 "},
      {"!", {'1', '9', '9', '5', '0', '2', '3', '0'}, "1995.02.30"},  // no month lengths here
  };
  for (const Case& c : cases) {
    Outcome o = EditDateField(c.type, c.type[0] == '!' ? "    .  .  " : kBlank, c.keys);
    EXPECT_EQ(o.shown, c.shown) << c.type;
  }
}

TEST(DateEntry, CursorKeysStepOverThePoints) {
  struct Case { const char* type; std::vector<uint16_t> keys; int cursor; } cases[] = {
      {"D", {kRight}, 2},
      {"D", {kRight, kRight}, 4},
      {"D", {kRight, kRight, 0x13}, 2},      // Ctrl+S
      {"D", {0x04, 0x04, 0x04, 0x04}, 7},   // Ctrl+D
      {"D", {kEnd, kRight}, 10},
      {"D", {kEnd, kLeft, kLeft, kLeft, kLeft}, 5},
      {"D", {kEnd, kHome, kLeft}, 1},
      {"!", {kRight, kRight, kRight, kRight}, 6},
      {"!", {kEnd, kLeft, kLeft}, 7},
  };
  for (const Case& c : cases) {
    Outcome o = EditDateField(c.type, "12.05.1994", c.keys);
    EXPECT_EQ(o.cursor, c.cursor) << c.type << " " << c.keys.size();
  }
}

TEST(DateEntry, BackspaceDeleteAndClear) {
  struct Case { std::vector<uint16_t> keys; const char* shown; int cursor; } cases[] = {
      {{kBackspace}, "12.05.1994", 1},
      {{kRight, kRight, kBackspace}, "1 .05.1994", 2},  // behind the point: over it
      {{kEnd, kBackspace}, "12.05.19 4", 9},
      {{kDelete}, " 2.05.1994", 1},                 // blanks under the cursor, the edit goes on
      {{kEnd, 0x07}, "12.05.199 ", 10},             // Ctrl+G the same
      {{0x1A}, kBlank, 1},                          // Ctrl+Z
      {{'x', '.', ' '}, "12.05.1994", 1},  // other characters do nothing
  };
  for (const Case& c : cases) {
    Outcome o = EditDateField("D", "12.05.1994", c.keys);
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(o.shown, c.shown);
    EXPECT_EQ(o.cursor, c.cursor);
    EXPECT_EQ(o.key, 13);
  }
}

TEST(DateEntry, EndKeys) {
  struct Case { const char* type; uint16_t end; KeyCode key; bool ends; } cases[] = {
      {"D", kUp, 0x148, true}, {"D", kDown, 0x150, true}, {"D", kTab, 0x09, true},
      {"D", sim::KeyForChar(0x0A), 0x0A, true}, {"D", kF10, 0x144, true}, {"D", kInsert, 0x152, true},
      {"DC", kUp, 0, false}, {"DC", kTab, 0, false}, {"DC", sim::KeyForChar(0x0A), 0, false},
      {"!C", kF10, 0, false}, {"D", kEnter, 13, true}, {"DC", kEnter, 13, true},
  };
  for (const Case& c : cases) {
    // The script: '1', then the key under test, then '2' and Enter for a
    // key that does not end the edit.
    vt::Session s;
    s.Key(sim::KeyForChar('1')).Key(c.end).Key(sim::KeyForChar('2')).Key(kEnter);
    Text text = Cp(c.type[0] == '!' ? "    .  .  " : kBlank);
    uint8_t col = 0, pos = 0, first = 0;
    KeyCode key = 0;
    s.RunCore([&] { key = EditField(kColumn, kRow, kAttr, 3, 3, col, pos, first, ReadKeyCode, Cp(c.type), text); });
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.end));
    if (c.ends) {
      EXPECT_EQ(key, c.key);
      EXPECT_EQ(Utf8(text), c.type[0] == '!' ? "1   .  .  " : "1 .  .    ");  // the copy is stored
    } else {
      EXPECT_EQ(key, 13);
      EXPECT_EQ(Utf8(text), c.type[0] == '!' ? "12  .  .  " : "12.  .    ");
    }
  }
}

TEST(DateEntry, EscapeKeepsTheTextAndOtherEndsComplete) {
  Outcome o = EditDateField("D", "12.05.1994", {'3', '1'}, kEscape);
  EXPECT_EQ(o.key, 27);
  EXPECT_EQ(o.text, "12.05.1994");
  EXPECT_EQ(o.shown, "31.05.1994");
  struct Case { const char* type; const char* start; std::vector<uint16_t> keys; const char* text; } cases[] = {
      {"D", "12.0", {}, "12.00.0000"},
      {"D", "", {'0', '1'}, "01.00.0000"},
      {"!", "19", {}, "1900.00.00"},
      {"D", "01.02.1994 and more", {}, "01.02.1994"},
  };
  for (const Case& c : cases) {
    o = EditDateField(c.type, c.start, c.keys);
    EXPECT_EQ(o.text, c.text) << c.start;
  }
}

}  // namespace
