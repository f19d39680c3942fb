// Number texts in the four bases, padding and trimming.
#include <gtest/gtest.h>

#include <cstdio>

#include <string>

#include "frame/state.h"
#include "screen/format.h"

namespace {

std::string Str(const Text& t) { return std::string(reinterpret_cast<const char*>(t.ch), t.len); }

std::string Padded(const std::string& s) { return s + std::string(17 - s.size(), ' '); }

TEST(FormatInBase, AllBasesForWordsAndBytes) {
  struct Case {
    uint8_t base;
    uint16_t value;
    uint8_t size;
    const char* shown;
  } cases[] = {
      {'d', 1016, 2, "001016d"},  {'h', 1016, 2, "03F8h"},
      {'o', 1016, 2, "001770o"},  {'b', 1016, 2, "0000001111111000b"},
      {'d', 65535, 2, "065535d"}, {'h', 65535, 2, "FFFFh"},
      {'o', 65535, 2, "177777o"}, {'b', 65535, 2, "1111111111111111b"},
      {'d', 255, 1, "000255d"},   {'d', 0, 2, "000000d"},
      {'d', 5, 1, "000005d"},     {'h', 5, 1, "05h"},
      {'o', 5, 1, "005o"},        {'b', 5, 1, "00000101b"},
      {'h', 0xABCD, 2, "ABCDh"},  {'o', 255, 1, "377o"},
      // A byte shows only its low byte; in decimal the size plays no part.
      {'h', 0x1234, 1, "34h"},    {'b', 0x1281, 1, "10000001b"},
      {'o', 0x01FF, 1, "377o"},   {'d', 0x1234, 1, "004660d"},
      // Every size but 1 is a word.
      {'h', 5, 0, "0005h"},       {'o', 5, 4, "000005o"},
  };
  for (const Case& c : cases) {
    DisplayBase = c.base;
    Text t = FormatInBase(c.value, c.size);
    EXPECT_EQ(Str(t), Padded(c.shown)) << c.base << " " << c.value << " size " << int(c.size);
  }
  DisplayBase = 'd';
}

TEST(DigitTexts, FixedWidthWithLeadingZeros) {
  EXPECT_EQ(Str(HexByte(0x0A)), "0A");
  EXPECT_EQ(Str(HexWord(0x00F0)), "00F0");
  EXPECT_EQ(Str(BinaryByte(0x80)), "10000000");
  EXPECT_EQ(Str(BinaryWord(0x0001)), "0000000000000001");
  EXPECT_EQ(Str(OctalByte(8)), "010");
  EXPECT_EQ(Str(OctalWord(0x8000)), "100000");
}

// Every byte, and words with each nibble in each place, against the bits
// read one by one; every word in decimal against the C library.
TEST(DigitTexts, EveryValueInBinaryAndDecimal) {
  auto bits = [](unsigned v, int n) {
    std::string r;
    for (int i = n - 1; i >= 0; --i) r += ((v >> i) & 1) ? '1' : '0';
    return r;
  };
  for (unsigned v = 0; v < 256; ++v) {
    EXPECT_EQ(Str(BinaryByte(static_cast<uint8_t>(v))), bits(v, 8)) << v;
    for (unsigned shift = 0; shift < 16; shift += 4)
      EXPECT_EQ(Str(BinaryWord(static_cast<uint16_t>(v << shift))), bits((v << shift) & 0xFFFF, 16)) << v << " " << shift;
  }
  DisplayBase = 'd';
  for (unsigned v = 0; v < 0x10000; ++v) {
    char want[8];
    std::snprintf(want, sizeof want, "%06u", v);
    Text t = FormatInBase(static_cast<uint16_t>(v), 2);
    ASSERT_EQ(Str(t), Padded(std::string(want) + "d")) << v;
  }
}

TEST(Padding, FillsUpToTheWidthAndLeavesLongerTextsAlone) {
  EXPECT_EQ(Str(PadLeft(Text("42"), '0', 6)), "000042");
  EXPECT_EQ(Str(PadLeft(Text("1234567"), '0', 6)), "1234567");
  EXPECT_EQ(Str(PadLeft(Text("123456"), '0', 6)), "123456");
  EXPECT_EQ(Str(PadRight(Text("ab"), '.', 5)), "ab...");
  EXPECT_EQ(Str(PadRight(Text("abcdef"), '.', 5)), "abcdef");
  EXPECT_EQ(PadRight(Text(), ' ', 255).len, 255);
}

TEST(Trimming, CharactersUpToBlankGoAtTheEnds) {
  EXPECT_EQ(TrimBoth(Text("      ")).len, 0);
  EXPECT_EQ(TrimBoth(Text()).len, 0);
  EXPECT_EQ(Str(TrimBoth(Text("\x01  a b \x1F "))), "a b");
  EXPECT_EQ(Str(TrimTrailing(Text("  a b \x10  "))), "  a b");
  // Characters above 20h stay, 7Fh and the code page's upper half included.
  EXPECT_EQ(Str(TrimBoth(Text("\x7F" "a\xFF"))), "\x7F" "a\xFF");
}

TEST(MoveBlock, CopiesOverlappingAreasInBothDirections) {
  char up[] = "abcdefgh";
  MoveBlock(up, up + 2, 5);  // destination above the source
  EXPECT_STREQ(up, "ababcdeh");
  char down[] = "abcdefgh";
  MoveBlock(down + 2, down, 5);
  EXPECT_STREQ(down, "cdefgfgh");
}

}  // namespace
