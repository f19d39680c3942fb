#include "tests/driver/editor_check.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/exit.h"
#include "platform/simulated/clock.h"
#include "platform/simulated/pc.h"
#include "screen/field_editor.h"
#include "screen/format.h"
#include "screen/screen.h"
#include "screen/text_basics.h"
#include "tests/driver/texts.h"

namespace vt {
namespace {

const uint32_t kVideo = 0xB8000, kVideoSize = 0x8000;

// Keys the editor and the date entry act on, so that most key bytes hit one.
const KeyCode kKeys[] = {
    kKeyBackspace, kKeyCtrlG, kKeyDelete, kKeyLeft, kKeyCtrlS, kKeyRight, kKeyCtrlD, kKeyCtrlA,
    kKeyCtrlLeft, kKeyCtrlF, kKeyCtrlRight, kKeyCtrlT, kKeyCtrlZ, kKeyHome, kKeyEnd, kKeyInsert,
    kKeyTab, kKeyCtrlJ, kKeyUp, kKeyDown, kKeyF10, kKeyPageUp, 0x02, 0x1F,
    '0', '1', '2', '3', '4', '9', 'a', 'A', 'f', 'F', 'g', 'z', ' ', ',', '.', '-', '_', 0x84, 0x8E, 0xE1, 0xFF,
};
const unsigned kKeyCount = sizeof kKeys / sizeof kKeys[0];
// End keys are rare, so that runs get long.
const KeyCode kRareKeys[] = {kKeyEnter, kKeyEscape};

const char kTypeLetters[] = "JINYAGKHBOZVFEDC!*_.#0123456789jnygkhvfe";
const char kTextChars[] = "ab cd,.-_xyz1290 ";

class Bytes {
 public:
  Bytes(const uint8_t* d, size_t n) : d_(d), n_(n) {}
  uint8_t Next() { return i_ < n_ ? d_[i_++] : 0; }
  bool Empty() const { return i_ >= n_; }

 private:
  const uint8_t* d_;
  size_t n_, i_ = 0;
};

struct Machine {
  Machine() : clock({1994, 12, 5, 9, 5, 3, 0}), pc(sim::DefaultProfile(), clock) {
    UseMachine use(pc);
    InitUpcase();
    for (uint32_t i = 0; i < kVideoSize; ++i) pattern[i] = static_cast<uint8_t>(i * 37 + (i >> 8) + 11);
  }
  sim::VirtualClock clock;
  sim::Pc pc;
  uint8_t pattern[kVideoSize];
};

// The run being checked: what the key reader needs to look at the screen.
struct Run {
  Machine* m;
  uint8_t column, row, attr, cells;  // the field: cells wide
  std::vector<KeyCode> keys;
  size_t next = 0;
  KeyCode atEnd;  // given once the keys are used up
  bool checkInReader = false;
  std::string error;
  uint64_t keysHandled = 0;
  unsigned keysGiven = 0;  // keys other than 0 given in the current call
  KeyCode lastKey = 0;
};
Run* run = nullptr;
uint64_t keysChecked = 0;

// Video memory outside the field as it was; the field in its attribute.
std::string CheckScreen(const Run& r, bool fieldDrawn) {
  const uint8_t* v = r.m->pc.Raw(kVideo);
  const uint8_t* p = r.m->pattern;
  uint32_t start = ((r.row - 1u) * 80u + r.column - 1u) * 2u, end = start + r.cells * 2u;
  if (std::memcmp(v, p, start) != 0 || std::memcmp(v + end, p + end, kVideoSize - end) != 0) {
    uint32_t i = 0;
    while (i < kVideoSize && (v[i] == p[i] || (i >= start && i < end))) ++i;
    return "video memory written outside the field at offset " + std::to_string(i);
  }
  if (fieldDrawn)
    for (uint32_t i = start + 1; i < end; i += 2)
      if (v[i] != r.attr) return "field cell not in the field's attribute";
  uint16_t cursor = r.m->pc.Read16(0x450);
  uint8_t x = static_cast<uint8_t>(cursor), y = static_cast<uint8_t>(cursor >> 8);
  if (y != r.row - 1 || x < r.column - 1 || x >= r.column - 1 + r.cells)
    return "cursor outside the field";
  return "";
}

KeyCode ReadFuzzKey() {
  Run& r = *run;
  if (r.checkInReader && r.error.empty()) r.error = CheckScreen(r, true);
  ++r.keysHandled;
  // Used up: end the edit (a date field in mode "C" ignores all but these).
  KeyCode k = r.next < r.keys.size() ? r.keys[r.next++] : r.atEnd;
  if (k != 0) {
    ++r.keysGiven;
    r.lastKey = k;
  }
  // As the keyboard BIOS does when the key comes in.
  if (k == kKeyInsert) r.m->pc.Write8(0x417, static_cast<uint8_t>(r.m->pc.Read8(0x417) ^ 0x80));
  return k;
}

std::string Hex(unsigned v) {
  char b[8];
  snprintf(b, sizeof b, "%X", v);
  return b;
}

// The text after Escape: as it was at the start of the call, then the end
// steps that every end takes.
Text Restored(Text t, bool point, bool integer) {
  if (point) ReplaceChar(t, ',', '.');
  if (t.Empty() && (point || integer)) t = "0";
  return t;
}

}  // namespace

uint64_t EditorKeysChecked() { return keysChecked; }

std::string CheckEditorRun(const uint8_t* data, size_t size) {
  static Machine* machine = new Machine();
  Machine& m = *machine;
  UseMachine use(m.pc);
  Bytes in(data, size);

  uint8_t flags = in.Next();
  bool oneKey = flags & 1, insertOn = flags & 2, resume = flags & 4;
  Run r;
  r.m = &m;
  r.atEnd = (flags & 8) ? kKeyEscape : kKeyEnter;
  uint8_t width = static_cast<uint8_t>(1 + in.Next() % 80);
  uint8_t maxLength = in.Next();
  uint8_t col = 0, pos = 0, first = 0;
  if (resume) {
    col = in.Next();
    pos = in.Next();
    first = in.Next();
  }
  Text type;
  for (unsigned n = in.Next() % 10; n > 0; --n) {
    uint8_t b = in.Next();
    type.Append(b < 0xE0 ? static_cast<uint8_t>(kTypeLetters[b % (sizeof kTypeLetters - 1)]) : b);
  }
  Text text;
  for (unsigned n = in.Next(); n > 0; --n) {
    uint8_t b = in.Next();
    // Mostly letters, digits and separators; some other characters, and
    // control codes 00h..0Fh that a caller's text may hold.
    text.Append(b < 0x90 ? static_cast<uint8_t>(kTextChars[b % (sizeof kTextChars - 1)])
                         : b < 0xF0 ? b : static_cast<uint8_t>(b - 0xF0));
  }
  bool date = false;
  for (unsigned i = 1; i <= type.len; ++i) date |= type.At(i) == 'D' || type.At(i) == '!';
  r.cells = date ? 10 : width;
  r.column = static_cast<uint8_t>(1 + in.Next() % (81 - r.cells));
  r.row = static_cast<uint8_t>(1 + in.Next() % 25);
  if (r.row == 25 && r.column + r.cells - 1 == 80) r.row = 24;  // that cell scrolls the screen
  r.attr = in.Next();
  while (!in.Empty()) {
    uint8_t b = in.Next();
    if (b < 0xF0) r.keys.push_back(kKeys[b % kKeyCount]);
    else if (b < 0xF8) r.keys.push_back(kRareKeys[b & 1]);
    else r.keys.push_back(static_cast<KeyCode>(in.Next() | (in.Next() << 8)));
  }

  // A fresh screen of known cells, the Insert state, the cursor elsewhere.
  std::memcpy(m.pc.Raw(kVideo), m.pattern, kVideoSize);
  m.pc.Write8(0x417, insertOn ? 0xA0 : 0x20);
  m.pc.Write16(0x450, 0);
  ExitProc = nullptr;
  InitScreen();
  TextAttribute = 0x07;

  Text up = UpcaseText(type);
  auto has = [&up](char c) {
    for (unsigned i = 1; i <= up.len; ++i)
      if (up.At(i) == static_cast<uint8_t>(c)) return true;
    return false;
  };
  if (!date) {
    // One key per call, or a whole edit per call: "J" only where chosen.
    Text t;
    for (unsigned i = 1; i <= type.len; ++i)
      if (up.At(i) != 'J') t.Append(type.At(i));
    if (oneKey) t.Append('J');
    type = t;
    up = UpcaseText(type);
  }
  unsigned maxLen = maxLength == 0 ? 1 : maxLength;
  Text saved = TrimTrailing(text.Copy(1, maxLen));
  run = &r;
  r.checkInReader = date || !oneKey;
  std::string error;
  do {
    Text before = text;
    Text savedNow = TrimTrailing(text.Copy(1, maxLen));
    r.keysGiven = 0;
    KeyCode key = EditField(r.column, r.row, r.attr, width, maxLength, col, pos, first, ReadFuzzKey, type, text);
    if (!r.error.empty()) break;
    if (TextAttribute != 0x07) { r.error = "attribute not restored"; break; }
    r.error = CheckScreen(r, true);
    if (!r.error.empty()) break;
    if (date) {
      bool endKey = key == kKeyEnter || key == kKeyEscape ||
                    (!has('C') && (key == kKeyTab || key == kKeyCtrlJ || key > 0xFF));
      if (!endKey) r.error = "date entry ended with key " + Hex(key);
      else if (key == kKeyEscape && !(text == before)) r.error = "date text changed by Escape";
      else if (key != kKeyEscape && text.len != 10) r.error = "date text not 10 characters";
      break;
    }
    if (pos != first + col - 1) r.error = "Pos != First + Col - 1";
    else if (col < 1 || col > width) r.error = "Col outside the field";
    else if (first < 1) r.error = "First 0";
    else if (pos > maxLen + 1) r.error = "Pos beyond the maximum length";
    else if (text.len > maxLen) r.error = "text longer than the maximum length";
    else if (text.len > 0 && text.At(text.len) <= 0x20) r.error = "trailing blank left in the text";
    else if (has('Y') && (m.pc.Read8(0x417) & 0x80) && !(oneKey && key == kKeyInsert))
      r.error = "Insert still on with Y";
    else if (!oneKey && key != kKeyEnter && key != kKeyEscape) r.error = "edit ended with key " + Hex(key);
    else if (key == kKeyEscape && !(text == Restored(oneKey ? savedNow : saved, has('Z'), has('I'))))
      r.error = "Escape did not restore the text";
    else if (oneKey && r.keysGiven != 1) r.error = "not one key in one call";
    else if (oneKey && key != r.lastKey && key != 0) r.error = "returned another key than it handled";
    if (!r.error.empty()) break;
    if (!has('F') && !has('V') && !has('I') && !has('Z')) {
      // What the field shows is the text from First, up to the blanks
      // (or trimmed control codes) after its end.
      const uint8_t* v = m.pc.Raw(kVideo + ((r.row - 1u) * 80u + r.column - 1u) * 2u);
      for (unsigned i = 0; i < width; ++i) {
        unsigned at = first + i;
        uint8_t shown = v[2 * i];
        if (at <= text.len ? shown != text.At(at) : shown > 0x20) {
          r.error = "field shows '" + std::string(1, static_cast<char>(shown)) + "' in cell " + std::to_string(i + 1);
          break;
        }
      }
      if (!r.error.empty()) break;
    }
  } while (oneKey && r.next < r.keys.size());
  keysChecked += r.keysHandled;
  run = nullptr;
  if (!r.error.empty()) {
    error = r.error + " (type '" + Utf8(type) + "', width " + std::to_string(width) + ", max " +
            std::to_string(maxLength) + ", Col " + std::to_string(col) + " Pos " + std::to_string(pos) +
            " First " + std::to_string(first) + ", text '" + Utf8(text) + "', after " +
            std::to_string(r.next) + " keys)";
  }
  return error;
}

}  // namespace vt
