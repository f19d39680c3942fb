// Page C: the diskette parameter table and media bytes in the four bases.
#include <gtest/gtest.h>

#include "platform/simulated/pc.h"
#include "tests/driver/result_table.h"
#include "tests/driver/session.h"

namespace {

using vt::LabelAt;
using vt::ResultAt;
using vt::SourceAt;

struct Row {
  const char *label, *source;
};
const Row kRows[16] = {
    {"", ""},
    {"Kombi-Controller:", "0000h:048Fh Byte"},
    {"Single-Drive Select:", "0000h:0504h Byte"},
    {"1. Spezifikations-Byte", "0000h:0522h Byte"},
    {"2. Spezifikations-Byte", "0000h:0523h Byte"},
    {"Motor-Hochlaufzeit:", "0000h:052Ch Byte"},
    {"Motor-Nachlaufzeit:", "0000h:0524h Byte"},
    {"Kopfruhezeit:", "0000h:052Bh Byte"},
    {"Bytes pro Sektor:", "0000h:0525h Byte"},
    {"Sektoren pro Spur:", "0000h:0526h Byte"},
    {"Datenlänge:", "0000h:0528h Byte"},
    {"GAP-Länge read/write:", "0000h:0527h Byte"},
    {"GAP-Länge bei Format:", "0000h:0529h Byte"},
    {"Füllbyte bei Format:", "0000h:052Ah Byte"},
    {"Media-Byte Laufwerk A:", "0000h:0490h Byte"},
    {"Media-Byte Laufwerk B:", "0000h:0491h Byte"},
};

// Every byte of the table different, so a row that reads the wrong address shows.
void DistinctTable(sim::Pc& pc) {
  const uint8_t table[11] = {0xA1, 0xA2, 0xA3, 0x02, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB};
  pc.StoreBytes(0x522, table, sizeof table);
  pc.Store8(0x504, 0x01);
  pc.Store8(0x490, 0x97);
  pc.Store8(0x491, 0x61);
}

TEST(DisketteDrivesPage, RowsInHexadecimalWithSectorSizeCodeTwo) {
  vt::Session s;
  s.Do(DistinctTable).Keys("c").Idle().Keys("h").Idle().Snap();
  s.Run();
  const vt::Snapshot& c = s.snap(0);
  EXPECT_EQ(c.Text(21, 5, 39), "D I S K E T T E N  -  L A U F W E R K E") << c.Dump();
  EXPECT_EQ(c.Trimmed(25), "        <B>inär     <O>ktal     <D>ezimal     <H>exadezimal     <Escape>");
  const char* const results[16] = {"", "erkannt", "01h", "A1h", "A2h", "ABh", "A3h", "AAh",
                                   "0200h", "A5h", "A7h", "A6h", "A8h", "A9h", "97h", "61h"};
  for (int row = 1; row <= 15; ++row) {
    EXPECT_EQ(LabelAt(c, row), kRows[row].label) << row;
    EXPECT_EQ(ResultAt(c, row), results[row]) << row;
    EXPECT_EQ(SourceAt(c, row), kRows[row].source) << row;
  }
}

TEST(DisketteDrivesPage, ByteAndWordFormsInEveryBase) {
  struct Case {
    const char* key;
    const char *specify, *sectorSize;
  } cases[] = {
      {"d", "000223d", "000512d"},
      {"h", "DFh", "0200h"},
      {"o", "337o", "001000o"},
      {"b", "11011111b", "0000001000000000b"},
  };
  for (const Case& k : cases) {
    vt::Session s;  // specify byte DFh, sector size code 2
    s.Keys("c").Idle().Keys(k.key).Idle().Snap();
    s.Run();
    EXPECT_EQ(ResultAt(s.snap(0), 3), k.specify) << k.key;
    EXPECT_EQ(ResultAt(s.snap(0), 8), k.sectorSize) << k.key;
  }
}

TEST(DisketteDrivesPage, SectorSizeByCode) {
  struct Case {
    uint8_t code;
    const char* hex;
  } cases[] = {{0, "0080h"}, {1, "0100h"}, {2, "0200h"}, {3, "0400h"}, {4, "???"}, {0xFF, "???"}};
  for (const Case& k : cases) {
    vt::Session s;
    s.Do([&](sim::Pc& pc) { pc.Store8(0x525, k.code); }).Keys("ch").Idle().Snap();
    for (const char* base : {"b", "o", "d"}) s.Keys(base).Idle().Snap();
    s.Run();
    EXPECT_EQ(ResultAt(s.snap(0), 8), k.hex) << int(k.code);
    if (k.code > 3) {
      for (int i = 1; i <= 3; ++i) EXPECT_EQ(ResultAt(s.snap(i), 8), "???") << i;
    }
  }
}

TEST(DisketteDrivesPage, SectorSizeCodeChangingToFourWhileShownLeavesNoDigits) {
  vt::Session s;
  s.Keys("c").Idle().Snap().Do([](sim::Pc& pc) { pc.Store8(0x525, 4); }).Idle().Snap();
  s.Run();
  EXPECT_EQ(ResultAt(s.snap(0), 8), "000512d");
  EXPECT_EQ(ResultAt(s.snap(1), 8), "???");
}

TEST(DisketteDrivesPage, CombinedControllerByBitZero) {
  struct Case {
    uint8_t byte;
    const char* text;
  } cases[] = {{0x01, "erkannt"}, {0xFF, "erkannt"}, {0x00, "nicht erkannt"}, {0xFE, "nicht erkannt"}};
  for (const Case& k : cases) {
    vt::Session s;
    s.Do([&](sim::Pc& pc) { pc.Store8(0x48F, k.byte); }).Keys("c").Idle().Snap();
    s.Run();
    EXPECT_EQ(ResultAt(s.snap(0), 1), k.text) << int(k.byte);
  }
}

TEST(DisketteDrivesPage, ControllerTextCoversTheLongerOneWhenItChanges) {
  vt::Session s;
  s.Do([](sim::Pc& pc) { pc.Store8(0x48F, 0); }).Keys("c").Idle().Snap()
      .Do([](sim::Pc& pc) { pc.Store8(0x48F, 1); }).Idle().Snap();
  s.Run();
  EXPECT_EQ(ResultAt(s.snap(0), 1), "nicht erkannt");
  EXPECT_EQ(ResultAt(s.snap(1), 1), "erkannt");
}

TEST(DisketteDrivesPage, XtHasNoCombinedControllerNorMediaState) {
  vt::Session s("xt");
  s.Keys("c").Idle().Snap();
  s.Run();
  EXPECT_EQ(ResultAt(s.snap(0), 1), "nicht erkannt");
  EXPECT_EQ(ResultAt(s.snap(0), 9), "000009d");
  EXPECT_EQ(ResultAt(s.snap(0), 14), "000000d");
  EXPECT_EQ(s.pc().Vector(0x1E).offset, 0x0522);
}

}  // namespace
