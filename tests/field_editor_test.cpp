// The field editor as the user sees it: one field on the simulated screen,
// keys typed through the keyboard BIOS, the cells and their attribute, the
// key that ended the edit, the text and the cursor bytes.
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
using vt::Cp;
using vt::Utf8;

const uint8_t kColumn = 10, kRow = 12, kAttr = 0x1E;

// Keys below 100h are characters (code page 437, Ctrl+A..Ctrl+Z included),
// the others BIOS key words.
void Type(vt::Session& s, const std::vector<uint16_t>& keys) {
  for (uint16_t k : keys) s.Key(k < 0x100 ? sim::KeyForChar(static_cast<uint8_t>(k)) : k);
}

struct Field {
  std::string type;
  uint8_t width, maxLength;
  std::string text;
};

struct Outcome {
  int code = -2;
  KeyCode key = 0;
  std::string text;
  uint8_t col = 0, pos = 0, first = 0;
  vt::Snapshot waiting;  // the screen while the editor waits for the end key
  vt::Snapshot done;     // the screen after the edit
  bool insertAfter = false;
  uint8_t attributeAfter = 0;

  std::string Shown(const vt::Snapshot& snap, int width) const { return snap.Text(kColumn, kRow, width); }
};

// One call of EditField from a fresh start: the keys, a snapshot when the
// editor waits again, then the end key.
Outcome Edit(const Field& f, const std::vector<uint16_t>& keys, uint16_t endKey = kEnter,
             bool insertOn = false) {
  vt::Session s;
  if (insertOn) s.pc().Store8(0x417, static_cast<uint8_t>(s.pc().Read8(0x417) | 0x80));
  Type(s, keys);
  s.Idle(1).Snap();
  s.Key(endKey);
  Outcome o;
  Text text = Cp(f.text);
  o.code = s.RunCore([&] {
    TextAttribute = 0x07;
    o.key = EditField(kColumn, kRow, kAttr, f.width, f.maxLength, o.col, o.pos, o.first, ReadKeyCode,
                      Cp(f.type), text);
    o.attributeAfter = TextAttribute;
  });
  o.text = Utf8(text);
  o.waiting = s.snaps().empty() ? vt::Snapshot() : s.snap(0);
  o.done = s.final();
  o.insertAfter = (s.pc().Read8(0x417) & 0x80) != 0;
  return o;
}

TEST(FieldEditor, HexUpperOverwriteOnB800) {
  const Field f = {"YHG", 4, 4, "b800"};
  struct Case { std::vector<uint16_t> keys; uint16_t end; KeyCode key; const char* shown; uint8_t col; const char* text; } cases[] = {
      {{}, kEnter, 13, "B800", 1, "B800"},
      {{'g'}, kEnter, 13, "B800", 1, "B800"},           // no hexadecimal digit
      {{'a'}, kEnter, 13, "A800", 2, "A800"},           // upper case, typed over
      {{'g', 'a', 'f'}, kEnter, 13, "AF00", 3, "AF00"},
      {{'a', 'f'}, kEscape, 27, "AF00", 3, "b800"},    // Escape: the text as passed in
  };
  for (const Case& c : cases) {
    Outcome o = Edit(f, c.keys, c.end);
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.key, c.key);
    EXPECT_EQ(o.text, c.text);
    EXPECT_EQ(o.Shown(o.waiting, 4), c.shown);
    EXPECT_EQ(o.waiting.AttrOf(kColumn, kRow, 4), kAttr);
    EXPECT_EQ(o.waiting.cursorColumn, kColumn + c.col - 1);
    EXPECT_EQ(o.waiting.cursorRow, kRow);
    EXPECT_EQ(o.attributeAfter, 0x07);
  }
}

TEST(FieldEditor, EscapeRestoresTheCutTextInItsOwnCase) {
  // restored: the field after Escape, the text then its trailing blanks cut.
  struct Case { Field f; std::vector<uint16_t> keys; const char* shownBefore; const char* restored; } cases[] = {
      {{"G", 8, 6, "xy  z  w"}, {'a', 'b'}, "AB  Z   ", "xy  z   "},  // cut to 6, trailing blanks gone
      {{"K", 6, 6, "ÄBC"}, {'D'}, "dbc   ", "ÄBC   "},
      {{"", 5, 3, "abcdef"}, {kEnd, kBackspace, kBackspace}, "a    ", "abc  "},
  };
  for (const Case& c : cases) {
    Outcome o = Edit(c.f, c.keys, kEscape);
    SCOPED_TRACE(c.f.type);
    EXPECT_EQ(o.key, 27);
    EXPECT_EQ(o.Shown(o.waiting, c.f.width), c.shownBefore);
    std::string restored = c.restored;
    EXPECT_EQ(o.Shown(o.done, c.f.width), restored);  // drawn again
    EXPECT_EQ(o.text, restored.substr(0, restored.find_last_not_of(' ') + 1));
  }
}

TEST(FieldEditor, CharacterSets) {
  struct Case { const char* type; std::vector<uint16_t> keys; const char* text; } cases[] = {
      {"YI", {'1', 'a', '-', '2', ' ', '3'}, "123"},
      {"YIN", {'-', '1', '-'}, "-1-"},       // with "I" the minus goes in every time
      {"YI", {0x1A}, "0"},                   // Ctrl+Z: empty becomes 0
      {"YH", {'f', 'G', '9', 'x', 'C'}, "F9C"},
      {"YO", {'7', '8', '0', '9'}, "70"},
      {"YB", {'1', '2', '0', 'a'}, "10"},
      {"YA", {'a', '-', ' ', 'Z', '9', 0x84, '_'}, "aZ9"},
      {"YK", {'A', 0x8E, 'b'}, "aäb"},
      {"YGK", {'a', 0x84}, "AÄ"},            // typed characters follow "G"
      {"Y", {'a', 0x84, ' ', '!'}, "aä !"},
      {"YZ03", {'1', '2', '3', '4', ',', '5', '6', '.', ','}, "123.56"},
      {"YZ03", {}, "0"},
      {"YZ02N", {'-', '1', '-', '.', '5'}, "-1.5"},
      {"YZ2", {'1', '2', '3'}, "12"},
      {"YZ3I", {'1', '2', '3'}, "0"},        // "3I" is no number: no digit before the point
  };
  for (const Case& c : cases) {
    Outcome o = Edit({c.type, 8, 8, ""}, c.keys);
    EXPECT_EQ(o.text, c.text) << c.type;
  }
}

// Fill "_" shows where the text ends and the fill begins.
TEST(FieldEditor, CursorRightAddsABlankThatLivesWhileTheCursorIsBeyondIt) {
  const Field f = {"F_", 5, 5, "12"};
  struct Case { std::vector<uint16_t> keys; const char* shown; uint8_t col; } cases[] = {
      {{kEnd}, "12___", 3},
      {{kEnd, kRight}, "12 __", 4},
      {{kEnd, kRight, kLeft}, "12 __", 3},  // on the blank, still beyond the 2
      {{kEnd, kRight, kLeft, kLeft}, "12___", 2},
      {{0x04, 0x04, 0x04, 0x04}, "12  _", 5},  // Ctrl+D up to the maximum length
      {{0x04, 0x04, 0x04, 0x04, 0x04}, "12  _", 5},
  };
  for (const Case& c : cases) {
    Outcome o = Edit(f, c.keys);
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(o.Shown(o.waiting, 5), c.shown);
    EXPECT_EQ(o.waiting.cursorColumn, kColumn + c.col - 1);
    EXPECT_EQ(o.text, "12");
  }
}

TEST(FieldEditor, OverwriteAndInsertAtTheMaximumLength) {
  struct Case { Field f; bool insert; std::vector<uint16_t> keys; const char* text; uint8_t pos; } cases[] = {
      {{"", 4, 4, "1234"}, false, {kEnd, '5'}, "1235", 4},  // the cursor stays on the last position
      {{"", 4, 4, "1234"}, false, {kEnd, '5', '6'}, "1236", 4},
      {{"", 4, 4, "1234"}, true, {'9'}, "1234", 1},         // full: nothing goes in
      {{"", 4, 4, "1234"}, true, {kEnd, '9'}, "1234", 4},
      {{"", 4, 4, "123"}, true, {'9', '8'}, "9123", 2},     // the insert that fills it is the last
      {{"", 4, 4, "123"}, true, {kEnd, '4', '5'}, "1234", 4},
      {{"", 6, 4, "123"}, false, {kEnd, '4', '5'}, "1235", 4},
      // Blanks inserted at the end do not pile up beyond the maximum length
      // for a word move to walk into.
      {{"", 6, 4, "ab"}, true, {kEnd, ' ', ' ', ' ', ' ', kCtrlRight}, "ab", 4},
  };
  for (const Case& c : cases) {
    Outcome o = Edit(c.f, c.keys, kEnter, c.insert);
    SCOPED_TRACE(c.f.text);
    EXPECT_EQ(o.text, c.text);
    EXPECT_EQ(o.pos, c.pos);
    EXPECT_EQ(o.insertAfter, c.insert);  // without "Y" the Insert state stays
  }
}

TEST(FieldEditor, OverwriteOnlySwitchesInsertOffAndHandlesTheKey) {
  // Insert pressed while editing: the keyboard BIOS turns the state on, the
  // editor turns it off with the next key, which types over.
  Outcome o = Edit({"Y", 4, 4, "1234"}, {kInsert, '9'});
  EXPECT_EQ(o.text, "9234");
  EXPECT_EQ(o.Shown(o.waiting, 4), "9234");
  EXPECT_EQ(o.pos, 2);
  EXPECT_FALSE(o.insertAfter);
  // On at the start: the first key is not lost.
  o = Edit({"YH", 4, 4, "1234"}, {'a', 'b'}, kEnter, true);
  EXPECT_EQ(o.text, "AB34");
  EXPECT_FALSE(o.insertAfter);
  // Without "Y" the same keys insert.
  o = Edit({"", 4, 4, "123"}, {kInsert, '9'});
  EXPECT_EQ(o.text, "9123");
  EXPECT_TRUE(o.insertAfter);
}

TEST(FieldEditor, WordMovesAndDeleteWordRightOnAbCd) {
  const Field f = {"", 8, 8, "ab cd"};
  struct Case { std::vector<uint16_t> keys; const char* text; uint8_t pos; } cases[] = {
      {{kCtrlRight}, "ab cd", 4},               // on the c
      {{kCtrlRight, kCtrlRight}, "ab cd", 5},   // on the d, the last character
      {{kCtrlRight, kCtrlRight, kCtrlRight}, "ab cd", 5},
      {{kEnd, kCtrlLeft}, "ab cd", 4},
      {{kEnd, kCtrlLeft, kCtrlLeft}, "ab cd", 1},
      {{kEnd, kCtrlLeft, kCtrlLeft, kCtrlLeft}, "ab cd", 1},
      {{0x14}, " cd", 1},                       // Ctrl+T on the a
      {{kRight, kRight, 0x14}, "abcd", 3},      // on the blank
      {{kRight, 0x14}, "a cd", 2},
      {{kCtrlRight, kRight, 0x14}, "ab cd", 5},  // on the last character: nothing
      {{kEnd, 0x14}, "ab cd", 6},
  };
  for (const Case& c : cases) {
    Outcome o = Edit(f, c.keys);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(o.text, c.text);
    EXPECT_EQ(o.pos, c.pos);
    EXPECT_EQ(o.col, c.pos);
    EXPECT_EQ(o.first, 1);
  }
}

TEST(FieldEditor, EachControlKeyActsAsItsWordStarTwin) {
  const Field f = {"", 5, 10, "ab cdefgh"};
  struct Case { uint16_t key, twin; std::vector<uint16_t> before; const char* text; uint8_t pos, col, first; } cases[] = {
      {kLeft, 0x13, {kEnd}, "ab cdefgh", 9, 4, 6},
      {kRight, 0x04, {}, "ab cdefgh", 2, 2, 1},
      {kCtrlLeft, 0x01, {kEnd}, "ab cdefgh", 4, 1, 4},
      {kCtrlRight, 0x06, {}, "ab cdefgh", 4, 4, 1},
      {kDelete, 0x07, {kRight}, "a cdefgh", 2, 2, 1},
  };
  for (const Case& c : cases) {
    for (uint16_t k : {c.key, c.twin}) {
      std::vector<uint16_t> keys = c.before;
      keys.push_back(k);
      Outcome o = Edit(f, keys);
      SCOPED_TRACE(k);
      EXPECT_EQ(o.text, c.text);
      EXPECT_EQ(o.pos, c.pos);
      EXPECT_EQ(o.col, c.col);
      EXPECT_EQ(o.first, c.first);
    }
  }
}

TEST(FieldEditor, DeleteAndBackspaceAtTheEdges) {
  struct Case { std::vector<uint16_t> keys; const char* text; uint8_t pos; } cases[] = {
      {{kEnd, kDelete}, "abc", 4},
      {{kBackspace}, "abc", 1},
      {{kDelete}, "bc", 1},
      {{kEnd, kBackspace}, "ab", 3},
      {{kRight, kBackspace}, "bc", 1},
  };
  for (const Case& c : cases) {
    Outcome o = Edit({"", 5, 5, "abc"}, c.keys);
    EXPECT_EQ(o.text, c.text);
    EXPECT_EQ(o.pos, c.pos);
  }
}

TEST(FieldEditor, ScrollsALongTextWithEndAndHome) {
  const Field f = {"", 5, 10, "abcdefgh"};
  struct Case { std::vector<uint16_t> keys; const char* shown; uint8_t pos, col, first; } cases[] = {
      {{kEnd}, "efgh ", 9, 5, 5},
      {{kEnd, kHome}, "abcde", 1, 1, 1},
      {{kEnd, kLeft, kLeft, kLeft, kLeft, kLeft}, "defgh", 4, 1, 4},  // scrolls right at column 1
      {{kEnd, 'i', 'j'}, "fghij", 10, 5, 6},                       // typed up to the maximum
      {{kEnd, 'i', 'j', kBackspace}, "fghj ", 9, 4, 6},  // deletes the i before the j
      {{'x', 'y', 'z', 'w', 'v', 'u'}, "zwvug", 7, 5, 3},
  };
  for (const Case& c : cases) {
    Outcome o = Edit(f, c.keys);
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(o.Shown(o.waiting, 5), c.shown);
    EXPECT_EQ(o.waiting.cursorColumn, kColumn + c.col - 1);
    EXPECT_EQ(o.pos, c.pos);
    EXPECT_EQ(o.col, c.col);
    EXPECT_EQ(o.first, c.first);
  }
  // "E" starts where End goes.
  Outcome o = Edit({"E", 5, 10, "abcdefgh"}, {});
  EXPECT_EQ(o.Shown(o.waiting, 5), "efgh ");
  EXPECT_EQ(o.pos, 9);
  EXPECT_EQ(o.first, 5);
}

TEST(FieldEditor, MaskAndFillCharacters) {
  struct Case { Field f; const char* shown; } cases[] = {
      {{"V*F_", 6, 6, "abc"}, "***___"},
      {{"F.", 6, 6, "abc"}, "abc..."},
      {{"v#", 6, 6, "ab"}, "##    "},
      {{"V*", 3, 6, "abcdef"}, "***|"},  // a long hidden text stays inside the field
  };
  for (const Case& c : cases) {
    vt::Session s;
    s.Idle(1).Snap().Key(kEnter);
    Text text = Cp(c.f.text);
    uint8_t col = 0, pos = 0, first = 0;
    s.RunCore([&] {
      MoveCursor(kColumn + c.f.width, kRow);
      WriteChar('|');
      EditField(kColumn, kRow, kAttr, c.f.width, c.f.maxLength, col, pos, first, ReadKeyCode, Cp(c.f.type), text);
    });
    std::string shown = c.shown;
    EXPECT_EQ(s.snap(0).Text(kColumn, kRow, static_cast<int>(shown.size())), shown.substr(0, shown.size()))
        << c.f.type;
    EXPECT_EQ(s.snap(0).Char(kColumn + c.f.width, kRow), '|') << c.f.type;
    EXPECT_EQ(Utf8(text), c.f.text);
  }
}

// Control codes in a caller's text show their glyphs in their cells and
// move nothing else on the screen.
TEST(FieldEditor, ControlCodesInTheTextStayInTheirCells) {
  vt::Session s;
  s.Idle(1).Snap().Key(kEnter);
  Text text;
  const uint8_t raw[] = {'a', 0x0A, 'b', 0x0D, 0x07, 0x08, 'c'};
  text.Append(raw, sizeof raw);
  uint8_t col = 0, pos = 0, first = 0;
  s.RunCore([&] {
    EditField(kColumn, kRow, kAttr, 8, 8, col, pos, first, ReadKeyCode, Text(""), text);
  });
  const vt::Snapshot& w = s.snap(0);
  EXPECT_EQ(w.Text(kColumn, kRow, 8), "a◙b♪•◘c ");
  EXPECT_EQ(w.AttrOf(kColumn, kRow, 8), kAttr);
  EXPECT_EQ(w.Trimmed(kRow + 1), "");
  EXPECT_EQ(w.Text(1, kRow, kColumn - 1), std::string(kColumn - 1, ' '));
  EXPECT_EQ(w.cursorColumn, kColumn);
}

// Option "J": one key per call; the caller keeps the cursor bytes and the
// next call goes on from there.
TEST(FieldEditor, OneKeyPerCallResumesFromTheCursorBytes) {
  vt::Session s;
  Type(s, {'a', kRight, kRight, 'b', kEnter});
  Text text;
  uint8_t col = 0, pos = 0, first = 0;
  struct Step { KeyCode key; std::string text; uint8_t pos; std::string shown; };
  std::vector<Step> steps;
  s.RunCore([&] {
    for (;;) {
      KeyCode k = EditField(kColumn, kRow, kAttr, 3, 8, col, pos, first, ReadKeyCode, Text("JF_"), text);
      steps.push_back({k, Utf8(text), pos, vt::Capture(*sim::current).Text(kColumn, kRow, 3)});
      if (k == kKeyEnter) break;
    }
  });
  ASSERT_EQ(steps.size(), 5u);
  const Step expected[] = {
      {'a', "a", 2, "a__"},
      {kKeyRight, "a", 3, "a _"},  // the blank lives until the end of the call
      {kKeyRight, "a", 4, "  _"},  // scrolled: the two blanks after the a, the fill
      {'b', "a  b", 5, " b_"},
      {kKeyEnter, "a  b", 5, " b_"},
  };
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(steps[i].key, expected[i].key);
    EXPECT_EQ(steps[i].text, expected[i].text);
    EXPECT_EQ(steps[i].pos, expected[i].pos);
    EXPECT_EQ(steps[i].shown, expected[i].shown);
  }
  EXPECT_EQ(first, 3);
  EXPECT_EQ(col, 3);
}

TEST(FieldEditor, ResumingRepairsCursorBytesThatDisagree) {
  struct Case { uint8_t col, pos, first; uint8_t wantCol, wantPos, wantFirst; } cases[] = {
      {2, 4, 1, 2, 4, 3},       // First follows Pos and Col
      {9, 4, 1, 4, 4, 1},       // Col within the field and not beyond Pos
      {5, 200, 7, 5, 11, 7},    // Pos up to just after the maximum length
  };
  for (const Case& c : cases) {
    vt::Session s;
    Type(s, {kEnter});
    Text text("abc");
    uint8_t col = c.col, pos = c.pos, first = c.first;
    s.RunCore([&] {
      EditField(kColumn, kRow, kAttr, 5, 10, col, pos, first, ReadKeyCode, Text(""), text);
    });
    EXPECT_EQ(col, c.wantCol);
    EXPECT_EQ(pos, c.wantPos);
    EXPECT_EQ(first, c.wantFirst);
    EXPECT_EQ(Utf8(text), "abc");
  }
}

TEST(FieldEditor, TextHelpers) {
  EXPECT_EQ(Utf8(DowncaseText(Cp("ÄÖÜ AZ éÉ ß @[`"))), "äöü az éÉ ß @[`");
  Text t("1,5,,");
  ReplaceChar(t, ',', '.');
  EXPECT_EQ(Utf8(t), "1.5..");
}

}  // namespace
