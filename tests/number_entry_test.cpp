// Typed texts back into numbers.
#include <gtest/gtest.h>

#include "screen/number_entry.h"
#include "tests/driver/texts.h"

namespace {

using vt::Cp;
using vt::Utf8;

TEST(NumberEntry, ParseInBase) {
  struct Case { const char* text; uint8_t base; int32_t value; } cases[] = {
      {"1F", 16, 31}, {"1f", 16, 31}, {"FFFF", 16, 65535}, {"12", 2, 0}, {"", 10, 0},
      {"777777", 8, 262143}, {"1111111111111111", 2, 65535}, {"12", 0, 0},
      {"0", 16, 0}, {"00FF", 16, 255}, {"1 2", 10, 0}, {" 12", 10, 0}, {"-1", 10, 0},
      {"12G", 16, 0},  // one bad digit rejects the whole text, not only the rest
      {"Z", 36, 35}, {"zz", 36, 1295}, {":", 16, 3},  // ":" passes as a digit
      {"FFFFFFFF", 16, -1},                               // wraps at 32 bits
      {"100000000", 16, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInBase(Cp(c.text), c.base), c.value) << c.text << " " << int(c.base);
}

TEST(NumberEntry, DigitValueAndIntPower) {
  struct Digit { uint8_t ch; int16_t value; } digits[] = {
      {'0', 0}, {'9', 9}, {'A', 10}, {'a', 10}, {'F', 15}, {'G', 16}, {'Z', 35}, {'z', 35},
      {'/', -1}, {' ', -16}, {':', 3}, {'@', 9},
  };
  for (const Digit& d : digits) EXPECT_EQ(DigitValue(d.ch), d.value) << d.ch;
  struct Power { int16_t base, n; int32_t value; } powers[] = {
      {16, 0, 1}, {16, -3, 1}, {16, 4, 65536}, {2, 31, INT32_MIN}, {2, 32, 0}, {10, 9, 1000000000},
      {-2, 3, -8},
  };
  for (const Power& p : powers) EXPECT_EQ(IntPower(p.base, p.n), p.value) << p.base << "^" << p.n;
}

TEST(NumberEntry, DecimalToWord) {
  struct Case { const char* text; uint16_t value; } cases[] = {
      {"65535", 65535}, {"65536", 0}, {"", 0}, {"12a", 0}, {"  42", 42}, {"42 ", 0},
      {"0", 0}, {"000123", 123}, {"+7", 7}, {"-1", 65535}, {"-", 0}, {"  ", 0}, {"4 2", 0},
      {"2147483647", 0}, {"99999999999", 0}, {"-65535", 1}, {"-2147483649", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DecimalToWord(Cp(c.text)), c.value) << '"' << c.text << '"';
}

TEST(NumberEntry, StripLeadingZeros) {
  struct Case { const char* text; const char* stripped; } cases[] = {
      {"0", ""}, {"0000", ""}, {"000000", ""}, {"00FF", "FF"}, {"0010", "10"}, {"", ""}, {"F00", "F00"},
      {" 0", " 0"},
  };
  for (const Case& c : cases) {
    Text t = Cp(c.text);
    StripLeadingZeros(t);
    EXPECT_EQ(Utf8(t), c.stripped) << c.text;
  }
}

}  // namespace
