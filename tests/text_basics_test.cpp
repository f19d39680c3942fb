// Date and time texts, upper case with and without DOS's case map.
#include <gtest/gtest.h>

#include "platform/simulated/clock.h"
#include "platform/simulated/pc.h"
#include "screen/format.h"
#include "screen/text_basics.h"
#include "tests/driver/texts.h"

namespace {

using vt::Cp;
using vt::Utf8;

struct Machine {
  explicit Machine(const sim::Profile& p = sim::DefaultProfile(),
                   sim::DateTime start = {1994, 12, 5, 9, 5, 3, 0})
      : clock(start), pc(p, clock), use(pc) {}
  sim::VirtualClock clock;
  sim::Pc pc;
  vt::UseMachine use;
};

TEST(DateTimeTexts, GermanDateAndTime) {
  struct Case { sim::DateTime at; const char* date; const char* numeric; const char* time; } cases[] = {
      {{1994, 12, 5, 9, 5, 3, 0}, "Montag, 5. Dezember 1994", "05.12.1994", "09:05:03"},
      {{1993, 9, 30, 23, 59, 59, 990000}, "Donnerstag, 30. September 1993", "30.09.1993", "23:59:59"},
      {{2000, 3, 1, 0, 0, 0, 0}, "Mittwoch, 1. März 2000", "01.03.2000", "00:00:00"},
      {{1996, 2, 29, 12, 30, 7, 0}, "Donnerstag, 29. Februar 1996", "29.02.1996", "12:30:07"},
      {{1995, 1, 1, 1, 2, 3, 0}, "Sonntag, 1. Januar 1995", "01.01.1995", "01:02:03"},
      {{1995, 1, 7, 1, 2, 3, 0}, "Samstag, 7. Januar 1995", "07.01.1995", "01:02:03"},
  };
  for (const Case& c : cases) {
    Machine m(sim::DefaultProfile(), c.at);
    EXPECT_EQ(Utf8(DateText()), c.date);
    EXPECT_EQ(Utf8(NumericDateText(DateReading())), c.numeric);
    EXPECT_EQ(Utf8(TimeText()), c.time);
  }
  Machine m({}, {1993, 9, 30, 1, 1, 1, 0});
  EXPECT_EQ(DateText().len, 30);
}

TEST(DateTimeTexts, MarchIsWrittenWithCodePageUmlaut) {
  Text march = MonthName(3);
  ASSERT_EQ(march.len, 4);
  EXPECT_EQ(march.ch[1], 0x84);
  EXPECT_EQ(MonthName(0).len, 0);
  EXPECT_EQ(MonthName(13).len, 0);
}

TEST(DateTimeTexts, TimerTicksReadsTheDoubleWordLowFirst) {
  Machine m({}, {1994, 12, 5, 0, 0, 0, 0});
  EXPECT_EQ(TimerTicks(), 0u);
  m.clock.Advance(3600LL * 1000000);  // one hour: 65543 ticks
  EXPECT_EQ(TimerTicks(), 65543u);
  EXPECT_EQ(*m.pc.Raw(0x46E), 1);
}

// The timer's tick between the two words would carry into the high word
// after the low one was read: 0001FFFFh instead of 0000FFFFh.
TEST(DateTimeTexts, TimerTicksIsNotTornByATickBetweenItsWords) {
  Machine m({}, {1994, 12, 5, 0, 59, 59, 560000});  // tick FFFFh
  m.pc.interruptAfterRead = [&m] { m.clock.Advance(100000); };
  EXPECT_EQ(TimerTicks(), 0xFFFFu);
  EXPECT_FALSE(m.pc.interruptAfterRead);  // the tick came, after both reads
  EXPECT_EQ(TimerTicks(), 0x10001u);
}

TEST(Upcase, FixedGermanUpperCaseOfTexts) {
  Machine m;
  EXPECT_EQ(Utf8(UpcaseText(Cp("abc xyz äöü ß é ñ"))), "ABC XYZ ÄÖÜ ß é ñ");
  EXPECT_EQ(RepeatChar(0, '=').len, 0);
  EXPECT_EQ(Utf8(RepeatChar(3, 0xCD)), "═══");
}

TEST(Upcase, CharactersFollowDosCaseMapWhenDosNamesOne) {
  Machine m;
  InitUpcase();
  EXPECT_EQ(UpcaseChar('a'), 'A');
  EXPECT_EQ(UpcaseChar('{'), '{');
  EXPECT_EQ(UpcaseChar(0x82), 0x90);  // é to É: only DOS's map has it
  EXPECT_EQ(UpcaseChar(0x84), 0x8E);
  EXPECT_EQ(UpcaseChar(0xE1), 0xE1);
}

TEST(Upcase, BuiltInTableUnderDos2OrWhenDosRefuses) {
  sim::Profile dos2 = sim::DefaultProfile();
  dos2.dos.major = 2;
  dos2.dos.minor = 11;
  for (int variant = 0; variant < 2; ++variant) {
    Machine m(variant == 0 ? dos2 : sim::DefaultProfile());
    if (variant == 1)
      m.pc.SetDosFunction(0x38, [](Registers& r) {
        r.ax = 2;
        r.flags |= Registers::kCarryFlag;
      });
    InitUpcase();
    struct { uint8_t in, out; } table[] = {
        {0x82, 0x45}, {0xA4, 0xA5}, {0xE1, 0xE1}, {0x81, 0x9A}, {0x87, 0x80},
        {0x91, 0x92}, {0xA0, 0x41}, {0x80, 0x80}, {0xA6, 0xA6}, {'z', 'Z'}};
    for (auto c : table) EXPECT_EQ(UpcaseChar(c.in), c.out) << std::hex << int(c.in) << " variant " << variant;
  }
}

}  // namespace
