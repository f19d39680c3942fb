#include "screen/field_editor.h"

#include "probes/keyboard.h"
#include "probes/machine.h"
#include "screen/date_entry.h"
#include "screen/format.h"
#include "screen/number_entry.h"
#include "screen/screen.h"
#include "screen/text_basics.h"

namespace {

const char* const kWordSeparators = " ,;.:-_!\"$%&/()=?+*#";
const char* const kDecimalNumberChars = "0123456789,.";
const char* const kHexDigits = "0123456789ABCDEF";
const char* const kDecimalDigitChars = "0123456789";
const char* const kOctalDigits = "01234567";
const char* const kBinaryDigits = "01";

bool InSet(const char* set, uint8_t ch) {
  for (; *set; ++set)
    if (static_cast<uint8_t>(*set) == ch) return true;
  return false;
}

bool IsSeparator(uint8_t ch) { return ch != 0 && InSet(kWordSeparators, ch); }

// 1-based position of the first ch in t, 0 when there is none.
unsigned Find(const Text& t, uint8_t ch) {
  for (unsigned i = 1; i <= t.len; ++i)
    if (t.At(i) == ch) return i;
  return 0;
}

// The option letters, in the order of the Option enumeration.
enum Option {
  kOneKey, kInteger, kMinus, kOverwriteOnly, kAlphanumeric, kUpper, kLower,
  kHex, kBinary, kOctal, kPointNumber, kHidden, kFill, kAtEnd, kOptionCount
};
const char kOptionLetters[kOptionCount + 1] = "JINYAGKHBOZVFE";

struct Options {
  bool has[kOptionCount];
  uint8_t mask, fill, intDigits;
};

Options ParseOptions(const Text& typeText) {
  Text up = UpcaseText(typeText);
  Options o;
  for (unsigned i = 0; i < kOptionCount; ++i) o.has[i] = Find(up, kOptionLetters[i]) != 0;
  unsigned v = Find(up, 'V'), f = Find(up, 'F'), z = Find(up, 'Z');
  o.mask = v && v < up.len ? up.At(v + 1) : ' ';
  o.fill = f && f < up.len ? up.At(f + 1) : ' ';
  o.intDigits = 0;
  if (z) {
    uint16_t n = DecimalToWord(up.Copy(z + 1, 2));
    o.intDigits = n <= 99 ? static_cast<uint8_t>(n) : 0;  // a sign makes no count
  }
  return o;
}

// Key codes that option "A" drops: everything typed but letters and digits.
bool IsNonAlphanumeric(KeyCode k) {
  return (k >= 0x20 && k <= 0x2F) || (k >= 0x3A && k <= 0x40) || (k >= 0x5B && k <= 0x60) ||
         (k >= 0x7B && k <= 0xFF);
}

// Codes that WriteText acts on instead of showing their glyph.
bool IsWriteControl(uint8_t ch) { return ch == 0x07 || ch == 0x08 || ch == 0x0A || ch == 0x0D; }

class Editor {
 public:
  Editor(uint8_t column, uint8_t row, uint8_t width, uint8_t maxLength, const Options& o, Text& text)
      : column_(column), row_(row), width_(width), max_(maxLength), o_(o), text_(text) {}

  void Start(uint8_t col, uint8_t pos, uint8_t first);
  KeyCode Run(KeyReader readKey);
  uint8_t col() const { return static_cast<uint8_t>(col_); }
  uint8_t pos() const { return static_cast<uint8_t>(pos_); }
  uint8_t first() const { return static_cast<uint8_t>(first_); }

 private:
  void Draw();
  void PlaceCursor() { PlaceBiosCursor(static_cast<uint8_t>(column_ + col_ - 1), row_); }
  void TypeChar(uint8_t ch);
  bool PointNumberAccepts(uint8_t ch) const;
  void PutChar(uint8_t ch);
  void ControlKey(KeyCode key);
  void StepForward();
  void StepBack();
  void WordLeft();
  void WordRight();
  void DeleteWordRight();
  void GoToEnd();
  void ExtendTo(unsigned length) {
    while (text_.len < length) text_.Append(' ');
  }
  bool Has(Option opt) const { return o_.has[opt]; }

  const uint8_t column_, row_, width_, max_;
  const Options& o_;
  Text& text_;
  Text saved_;
  // Kept wider than the caller's bytes so that no step can wrap; every
  // operation leaves pos_ at 255 or below.
  uint16_t col_ = 1, pos_ = 1, first_ = 1;
  bool insertMode_ = false;
};

void Editor::Start(uint8_t col, uint8_t pos, uint8_t first) {
  text_ = TrimTrailing(text_.Copy(1, max_));
  saved_ = text_;
  if (Has(kUpper)) text_ = UpcaseText(text_);
  if (Has(kLower)) text_ = DowncaseText(text_);
  first_ = first == 0 ? 1 : first;
  if (col == 0 || pos == 0) {
    if (Has(kAtEnd)) {
      pos_ = text_.len + 1u;
      if (pos_ > 255) pos_ = 255;  // a full 255 character text: on its last character
      if (pos_ > width_) {
        col_ = width_;
        first_ = pos_ - width_ + 1;
      } else {
        col_ = pos_;
        first_ = 1;
      }
    } else {
      col_ = pos_ = first_ = 1;
    }
    return;
  }
  // Resuming: the caller's bytes are made to agree with each other and with
  // the field, keeping Pos and Col where they can stay.
  unsigned lastPos = max_ + 1u > 255 ? 255 : max_ + 1u;
  pos_ = pos > lastPos ? lastPos : pos;
  col_ = col > width_ ? width_ : col;
  if (col_ > pos_) col_ = pos_;
  first_ = pos_ - col_ + 1;
  ExtendTo(pos_ - 1);
}

KeyCode Editor::Run(KeyReader readKey) {
  KeyCode key;
  do {
    insertMode_ = InsertOn();
    Text trimmed = TrimTrailing(text_);
    if (trimmed.len >= pos_) text_ = trimmed;
    Draw();
    PlaceCursor();
    do key = readKey(); while (key == 0);
    // No extra read here: the key that came with Insert on is the one handled.
    if (Has(kOverwriteOnly) && insertMode_) {
      SetInsertState(false);
      insertMode_ = false;
    }
    if (Has(kAlphanumeric) && IsNonAlphanumeric(key)) key = 0;
    if (key >= 0x20 && key <= 0xFF)
      TypeChar(static_cast<uint8_t>(key));
    else
      ControlKey(key);
    if (Has(kOneKey)) {
      Draw();
      PlaceCursor();
    } else if (Has(kPointNumber)) {
      ReplaceChar(text_, ',', '.');
    }
  } while (!Has(kOneKey) && key != kKeyEnter && key != kKeyEscape);

  if (key == kKeyEscape) {
    text_ = saved_;
    Draw();
    PlaceCursor();
  } else {
    text_ = TrimTrailing(text_);
  }
  if (Has(kPointNumber)) ReplaceChar(text_, ',', '.');
  if (text_.Empty() && (Has(kInteger) || Has(kPointNumber))) text_ = "0";
  return key;
}

void Editor::Draw() {
  Text cells = Has(kHidden) ? RepeatChar(static_cast<uint8_t>(text_.len), o_.mask)
                            : text_.Copy(first_, width_);
  cells = PadRight(cells, o_.fill, width_);
  // A hidden text longer than the field would run over its right edge.
  if (cells.len > width_) cells.len = width_;
  DrawFieldCells(column_, row_, cells);
}

void Editor::TypeChar(uint8_t ch) {
  if (Has(kUpper) || Has(kHex))
    ch = UpcaseChar(ch);
  else if (Has(kLower))
    ch = DowncaseChar(ch);
  bool checked = false;
  if (Has(kInteger) && !InSet(kDecimalDigitChars, ch)) {
    if (ch != '-' || !Has(kMinus)) return;
    checked = true;  // the minus sign goes in without the other sets' checks
  }
  if (!checked) {
    if (Has(kHex) && !InSet(kHexDigits, ch)) return;
    if (Has(kOctal) && !InSet(kOctalDigits, ch)) return;
    if (Has(kBinary) && !InSet(kBinaryDigits, ch)) return;
    if (Has(kPointNumber) && !PointNumberAccepts(ch)) return;
  }
  PutChar(ch);
}

bool Editor::PointNumberAccepts(uint8_t ch) const {
  unsigned dot = Find(text_, '.');
  if (ch == ',' || ch == '.') return dot == 0 || pos_ == dot;
  if (!InSet(kDecimalNumberChars, ch)) return ch == '-' && Has(kMinus) && Find(text_, '-') == 0;
  if (dot > o_.intDigits && pos_ < dot) return false;
  if (dot == 0 && text_.len >= o_.intDigits) return false;
  return true;
}

void Editor::PutChar(uint8_t ch) {
  if (pos_ > max_) return;
  ExtendTo(pos_ - 1);
  if (insertMode_) {
    if (TrimTrailing(text_).len >= max_) return;
    text_.Insert(pos_, ch);  // a 255 character text loses its last one
    // Only blanks can stand beyond the maximum length now; without the cut
    // they would pile up there and let the word moves take the cursor along.
    if (text_.len > max_) text_.len = max_;
  } else if (pos_ <= text_.len) {
    text_.ch[pos_ - 1] = ch;
  } else {
    text_.Append(ch);
  }
  if (pos_ < max_) StepForward();
}

void Editor::StepForward() {
  ++pos_;
  ++col_;
  if (col_ > width_) {
    ++first_;
    --col_;
  }
}

// After Pos went down by one.
void Editor::StepBack() {
  if (first_ > 1 && col_ == 1)
    --first_;
  else if (col_ > 1)
    --col_;
}

void Editor::WordLeft() {
  if (pos_ <= 1) return;
  do {
    --pos_;
    StepBack();
  } while (pos_ != 1 && !(IsSeparator(text_.At(pos_ - 1)) && !IsSeparator(text_.At(pos_))));
}

void Editor::WordRight() {
  if (pos_ >= text_.len) return;
  do StepForward();
  while (pos_ != text_.len && !(IsSeparator(text_.At(pos_ - 1)) && !IsSeparator(text_.At(pos_))));
}

void Editor::DeleteWordRight() {
  if (pos_ >= text_.len) return;
  bool separators = IsSeparator(text_.At(pos_));
  while (pos_ <= text_.len && IsSeparator(text_.At(pos_)) == separators) text_.Delete(pos_, 1);
}

void Editor::GoToEnd() {
  text_ = TrimTrailing(text_);
  if (text_.Empty()) return;
  pos_ = text_.len + 1u;
  if (pos_ > width_) {
    if (pos_ > max_) --pos_;  // a full text: the cursor on its last character
    col_ = width_;
    first_ = pos_ - width_ + 1;
  } else {
    col_ = pos_;
    first_ = 1;
  }
}

void Editor::ControlKey(KeyCode key) {
  switch (key) {
    case kKeyBackspace:
      if (pos_ > 1) {
        --pos_;
        text_.Delete(pos_, 1);
        StepBack();
      }
      break;
    case kKeyCtrlG:
    case kKeyDelete:
      if (pos_ <= text_.len) text_.Delete(pos_, 1);
      break;
    case kKeyLeft:
    case kKeyCtrlS:
      if (pos_ > 1) {
        --pos_;
        StepBack();
      }
      break;
    case kKeyRight:
    case kKeyCtrlD:
      if (pos_ < max_) {
        StepForward();
        ExtendTo(pos_ - 1);
      }
      break;
    case kKeyCtrlA:
    case kKeyCtrlLeft:
      WordLeft();
      break;
    case kKeyCtrlF:
    case kKeyCtrlRight:
      WordRight();
      break;
    case kKeyCtrlT:
      DeleteWordRight();
      break;
    case kKeyCtrlZ:
      text_.Clear();
      pos_ = col_ = first_ = 1;
      break;
    case kKeyHome:
      pos_ = col_ = first_ = 1;
      break;
    case kKeyEnd:
      GoToEnd();
      break;
    default:  // Insert: the keyboard BIOS has toggled the state itself
      break;
  }
}

}  // namespace

void PlaceBiosCursor(uint8_t column, uint8_t row) {
  // The screen layer's own cursor goes to the BIOS first, so that it sees
  // this placement even when it lands where the BIOS cursor already was.
  SyncHardwareCursor();
  Registers r = ZeroRegisters();
  r.SetAH(0x02);
  r.SetBH(0);
  r.SetDH(static_cast<uint8_t>(row - 1));
  r.SetDL(static_cast<uint8_t>(column - 1));
  CallInterrupt(0x10, r);
}

void DrawFieldCells(uint8_t column, uint8_t row, const Text& cells) {
  PlaceBiosCursor(column, row);
  unsigned runStart = 0;
  for (unsigned i = 0; i <= cells.len; ++i) {
    if (i < cells.len && !IsWriteControl(cells.ch[i])) continue;
    WriteText(cells.ch + runStart, i - runStart);
    if (i == cells.len) break;
    // A control code in the text shows its glyph and stays in its cell.
    uint8_t x = static_cast<uint8_t>(column + i);
    WriteAbsolute(x, row, cells.ch[i]);
    runStart = i + 1;
    if (runStart < cells.len) PlaceBiosCursor(static_cast<uint8_t>(x + 1), row);
  }
}

KeyCode EditField(uint8_t column, uint8_t row, uint8_t attribute, uint8_t width,
                  uint8_t maxLength, uint8_t& col, uint8_t& pos, uint8_t& first,
                  KeyReader readKey, const Text& typeText, Text& text) {
  if (Find(typeText, 'D') || Find(typeText, '!'))
    return EditDate(column, row, attribute, readKey, typeText, text);
  if (width == 0) width = 1;
  if (maxLength == 0) maxLength = 1;
  Options options = ParseOptions(typeText);
  uint8_t savedAttribute = TextAttribute;
  Editor editor(column, row, width, maxLength, options, text);
  editor.Start(col, pos, first);
  TextAttribute = attribute;
  KeyCode key = editor.Run(readKey);
  TextAttribute = savedAttribute;
  col = editor.col();
  pos = editor.pos();
  first = editor.first();
  return key;
}

KeyCode ReadKeyCode() {
  uint8_t ch = GetKey();
  if (ch == 0) return static_cast<KeyCode>(0x100 + GetKey());
  return ch;
}

void ReplaceChar(Text& text, uint8_t from, uint8_t to) {
  for (unsigned i = 0; i < text.len; ++i)
    if (text.ch[i] == from) text.ch[i] = to;
}

uint8_t DowncaseChar(uint8_t ch) {
  switch (ch) {
    case 0x8E: return 0x84;  // Ä
    case 0x99: return 0x94;  // Ö
    case 0x9A: return 0x81;  // Ü
    default: return (ch >= 'A' && ch <= 'Z') ? static_cast<uint8_t>(ch + 0x20) : ch;
  }
}

Text DowncaseText(const Text& t) {
  Text r(t);
  for (unsigned i = 0; i < r.len; ++i) r.ch[i] = DowncaseChar(r.ch[i]);
  return r;
}
