#include "screen/date_entry.h"

#include "screen/format.h"
#include "screen/screen.h"

namespace {

const uint8_t kLength = 10;

// The positions and rules of one form of the date.
struct DateForm {
  uint8_t point1, point2;      // where the points stand
  uint8_t dayTens, monthTens;  // first digit of the day and of the month
  const char* blank;
  const char* completion;
};

const DateForm kDayFirst = {3, 6, 1, 4, "  .  .    ", "00.00.0000"};
const DateForm kYearFirst = {5, 8, 9, 6, "    .  .  ", "0000.00.00"};

// Day-month pairs of the form DD.MM that no year has.
const char kImpossibleDays[][6] = {"30.02", "31.02", "31.04", "31.06", "31.09", "31.11"};

bool Has(const Text& t, uint8_t ch) {
  for (unsigned i = 0; i < t.len; ++i)
    if (t.ch[i] == ch) return true;
  return false;
}

bool StartsWith(const Text& t, const char* s) {
  for (unsigned i = 0; s[i]; ++i)
    if (t.At(i + 1) != static_cast<uint8_t>(s[i])) return false;
  return true;
}

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

class DateEditor {
 public:
  DateEditor(const DateForm& form, const Text& text) : f_(form), copy_(text.Copy(1, kLength)) {}

  // False when the key ends the edit.
  bool Handle(KeyCode key, bool keepGoing);
  const Text& copy() const { return copy_; }
  uint8_t p() const { return p_; }
  Text Completed() const {
    Text r(copy_);
    for (unsigned i = r.len; i < kLength; ++i) r.Append(static_cast<uint8_t>(f_.completion[i]));
    return r;
  }

 private:
  bool Refused(uint8_t digit) const;
  void Set(uint8_t at, uint8_t ch) {
    while (copy_.len < at) copy_.Append(' ');
    copy_.ch[at - 1] = ch;
  }
  void Blank(uint8_t at) {
    if (at <= copy_.len) copy_.ch[at - 1] = ' ';
  }
  bool IsPoint(uint8_t at) const { return at == f_.point1 || at == f_.point2; }
  void CheckDayFirstDate();
  void BlankImpossibleUnits();

  const DateForm& f_;
  Text copy_;
  uint8_t p_ = 1;
};

bool DateEditor::Refused(uint8_t digit) const {
  uint8_t d = f_.dayTens, m = f_.monthTens;
  if (p_ == d) return digit > '3';
  if (p_ == d + 1) return copy_.At(d) == '3' && digit > '1';
  if (p_ == m) return digit > '1';
  if (p_ == m + 1)
    return (copy_.At(m) == '0' && digit == '0') || (copy_.At(m) == '1' && digit > '2');
  return false;
}

// A tens digit typed over the units of another number (the date is being
// typed over, or out of order) could make a day above 31 or a month above
// 12 or 00: those units are blanked, to be typed next.
void DateEditor::BlankImpossibleUnits() {
  uint8_t d = f_.dayTens, m = f_.monthTens;
  uint8_t units = copy_.At(p_ + 1u);
  if (!IsDigit(units)) return;
  uint8_t tens = copy_.At(p_);
  bool impossible = (p_ == d && tens == '3' && units > '1') ||
                    (p_ == m && ((tens == '1' && units > '2') || (tens == '0' && units == '0')));
  if (impossible) Blank(static_cast<uint8_t>(p_ + 1));
}

// Once a day-month pair or the year of 29 February is complete.
void DateEditor::CheckDayFirstDate() {
  for (const char* pair : kImpossibleDays) {
    if (StartsWith(copy_, pair)) {
      Blank(4);
      Blank(5);
      p_ = 4;
    }
  }
  if (!StartsWith(copy_, "29.02")) return;
  unsigned year = 0;
  for (uint8_t i = 7; i <= 10; ++i) {
    if (!IsDigit(copy_.At(i))) return;  // not four digits yet: year 0
    year = year * 10 + (copy_.At(i) - '0');
  }
  if (year % 4 != 0) {
    Blank(10);
    p_ = 10;
  }
}

bool DateEditor::Handle(KeyCode key, bool keepGoing) {
  bool changed = false;
  if (key >= '0' && key <= '9') {
    uint8_t digit = static_cast<uint8_t>(key);
    if (Refused(digit)) return true;
    Set(p_, digit);
    BlankImpossibleUnits();
    if (p_ < kLength) ++p_;
    if (IsPoint(p_)) {
      Set(p_, '.');
      ++p_;
    }
    changed = true;
  } else {
    bool behindPoint = IsPoint(static_cast<uint8_t>(p_ - 1));
    bool beforePoint = IsPoint(static_cast<uint8_t>(p_ + 1));
    switch (key) {
      case kKeyBackspace:
        if (p_ > 1) {
          if (behindPoint) --p_;
          --p_;
          Blank(p_);
          changed = true;
        }
        break;
      case kKeyCtrlG:
      case kKeyDelete:
        Blank(p_);  // the character under the cursor; the cursor stays
        break;
      case kKeyLeft:
      case kKeyCtrlS:
        if (behindPoint)
          p_ = static_cast<uint8_t>(p_ - 2);
        else if (p_ > 1)
          --p_;
        break;
      case kKeyRight:
      case kKeyCtrlD:
        if (beforePoint)
          p_ = static_cast<uint8_t>(p_ + 2);
        else if (p_ < kLength)
          ++p_;
        break;
      case kKeyHome:
        p_ = 1;
        break;
      case kKeyEnd:
        p_ = kLength;
        break;
      case kKeyCtrlZ:
        copy_ = f_.blank;
        p_ = 1;
        break;
      case kKeyEnter:
      case kKeyEscape:
        return false;
      default:
        if (!keepGoing && (key == kKeyTab || key == kKeyCtrlJ || key > 0xFF)) return false;
        break;
    }
  }
  if (changed && &f_ == &kDayFirst) CheckDayFirstDate();
  return true;
}

}  // namespace

KeyCode EditDate(uint8_t column, uint8_t row, uint8_t attribute, KeyReader readKey,
                 const Text& typeText, Text& text) {
  uint8_t savedAttribute = TextAttribute;
  TextAttribute = attribute;
  // "D" is looked for first, as the field editor does.
  DateEditor editor(Has(typeText, 'D') || !Has(typeText, '!') ? kDayFirst : kYearFirst, text);
  bool keepGoing = Has(typeText, 'C');
  KeyCode key;
  do {
    DrawFieldCells(column, row, PadRight(editor.copy(), ' ', kLength));
    PlaceBiosCursor(static_cast<uint8_t>(column + editor.p() - 1), row);
    do key = readKey(); while (key == 0);
  } while (editor.Handle(key, keepGoing));
  if (key != kKeyEscape) text = editor.Completed();
  TextAttribute = savedAttribute;
  return key;
}
