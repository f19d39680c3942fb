// Page M: DOS's country record, its format texts and currency patterns.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/simulated/pc.h"
#include "tests/driver/result_table.h"
#include "tests/driver/session.h"

namespace {

using vt::LabelAt;
using vt::ResultAt;
using vt::SourceAt;

const char* const kLabels[16] = {
    "", "Ländercode:", "Codepage für CON:", "", "Datumsformat:", "Zeitformat:", "",
    "Währungssymbol:", "Währungsformat:", "", "Trennzeichen Tausender:", "Trennzeichen Dezimal:",
    "Trennzeichen Datum:", "Trennzeichen Zeit:", "Trennzeichen Daten:", "Nachkommastellen:"};

using Record = std::array<uint8_t, 34>;

Record UsaRecord() {
  Record r{};
  r[0x00] = 0;
  r[0x02] = '$';
  r[0x07] = ',';
  r[0x09] = '.';
  r[0x0B] = '-';
  r[0x0D] = ':';
  r[0x0F] = 0;
  r[0x10] = 2;
  r[0x11] = 0;
  r[0x16] = ',';
  return r;
}

// DOS answers function 38h with this record and country code.
std::function<void(sim::Pc&)> Country(Record record, uint16_t code) {
  return [record, code](sim::Pc& pc) {
    pc.SetDosFunction(0x38, [&pc, record, code](Registers& r) {
      pc.StoreBytes(sim::Pc::Linear(r.ds, r.dx), record.data(), record.size());
      r.ax = r.bx = code;
      r.flags &= static_cast<uint16_t>(~Registers::kCarryFlag);
    });
  };
}

vt::Snapshot PageM(const sim::Profile& profile, std::function<void(sim::Pc&)> setUp = nullptr) {
  vt::Session s(profile);
  if (setUp) s.Do(setUp);
  s.Keys("m").Idle().Snap();
  s.Run();
  return s.snap(0);
}

TEST(CountrySettingsPage, GermanRecord) {
  vt::Snapshot m = PageM(sim::DefaultProfile());
  EXPECT_EQ(m.Text(22, 5, 37), "L Ä N D E R  -  E I N S T E L L U N G") << m.Dump();
  EXPECT_EQ(m.Trimmed(25), "                                   <Escape>");
  const char* const results[16] = {"", "49", "437", "", "1 (Europa, TTMMJJ)", "24 Stunden", "",
                                   "DM", "3 (xxxx DM)", "", ".", ",", ".", ":", ";", "2"};
  for (int row = 1; row <= 15; ++row) {
    EXPECT_EQ(LabelAt(m, row), kLabels[row]) << row;
    EXPECT_EQ(ResultAt(m, row), results[row]) << row;
    std::string source = !*kLabels[row] ? "" : row == 2 ? "DOS-Funktion 66h" : "DOS-Funktion 38h";
    EXPECT_EQ(SourceAt(m, row), source) << row;
  }
}

TEST(CountrySettingsPage, FormatTexts) {
  struct Case {
    uint16_t dateFormat;
    uint8_t timeFormat;
    const char *date, *time;
  } cases[] = {
      {0, 0, "0 (USA, MMTTJJ)", "12 Stunden"},
      {2, 1, "2 (Japan, JJMMTT)", "24 Stunden"},
      {3, 2, "3 (unbekannt)", "(unbekannt)"},  // the time text without its number
      {300, 255, "300 (unbekannt)", "(unbekannt)"},
  };
  for (const Case& c : cases) {
    Record r = UsaRecord();
    r[0x00] = static_cast<uint8_t>(c.dateFormat);
    r[0x01] = static_cast<uint8_t>(c.dateFormat >> 8);
    r[0x11] = c.timeFormat;
    vt::Snapshot m = PageM(sim::DefaultProfile(), Country(r, 1));
    EXPECT_EQ(ResultAt(m, 4), c.date);
    EXPECT_EQ(ResultAt(m, 5), c.time);
    EXPECT_EQ(ResultAt(m, 1), "1");
  }
}

TEST(CountrySettingsPage, CurrencyPatterns) {
  struct Case {
    uint8_t format;
    const char *symbol, *text;
  } cases[] = {
      {0, "$", "0 ($xxxxx)"},
      {1, "$", "1 (xxxxx$)"},
      {2, "DM", "2 (DM xxxx)"},
      {3, "DM", "3 (xxxx DM)"},
      {7, "DM", "7 ((unbekannt))"},
      {3, "SFr.", "3 (xxxx SFr.)"},
      {0, "", "0 (xxxxx)"},
  };
  for (const Case& c : cases) {
    Record r = UsaRecord();
    for (int i = 0; i < 5; ++i) r[0x02 + i] = 0;
    for (int i = 0; c.symbol[i]; ++i) r[0x02 + i] = static_cast<uint8_t>(c.symbol[i]);
    r[0x0F] = c.format;
    vt::Snapshot m = PageM(sim::DefaultProfile(), Country(r, 1));
    EXPECT_EQ(ResultAt(m, 7), c.symbol);
    EXPECT_EQ(ResultAt(m, 8), c.text);
  }
}

TEST(CountrySettingsPage, SymbolWithoutItsZeroRunsIntoTheNextField) {
  Record r = UsaRecord();
  const char full[] = "ABCDE";  // five bytes, then the thousands separator
  for (int i = 0; i < 5; ++i) r[0x02 + i] = static_cast<uint8_t>(full[i]);
  r[0x08] = 0;
  r[0x0F] = 3;
  vt::Snapshot m = PageM(sim::DefaultProfile(), Country(r, 1));
  EXPECT_EQ(ResultAt(m, 7), "ABCDE,");
  EXPECT_EQ(ResultAt(m, 8), "3 (xxxx ABCDE,)");
}

TEST(CountrySettingsPage, ZeroSeparatorsGiveEmptyResults) {
  Record r = UsaRecord();
  r[0x07] = 0;
  r[0x08] = '\'';  // behind the zero: not shown
  r[0x16] = 0;
  vt::Snapshot m = PageM(sim::DefaultProfile(), Country(r, 1));
  EXPECT_EQ(LabelAt(m, 10), "Trennzeichen Tausender:");
  EXPECT_EQ(ResultAt(m, 10), "");
  EXPECT_EQ(SourceAt(m, 10), "DOS-Funktion 38h");
  EXPECT_EQ(ResultAt(m, 14), "");
  EXPECT_EQ(ResultAt(m, 11), ".");
  EXPECT_EQ(ResultAt(m, 12), "-");
}

TEST(CountrySettingsPage, RowsThreeSixAndNineStayEmptyAlsoInTheTrace) {
  vt::Session s;
  s.Keys("m").Idle().Snap();
  s.Run({"/D"});
  const vt::Snapshot& m = s.snap(0);
  for (int row : {3, 6, 9}) EXPECT_EQ(vt::TrimRight(m.Text(4, row + 8, 74)), "") << row;
  // The trace shows the last step, 15, over the top border.
  EXPECT_EQ(m.Text(4, 4, 14), "Teststatus: 15");
}

void ExpectEmptyTable(const vt::Snapshot& m) {
  EXPECT_EQ(m.Text(22, 5, 37), "L Ä N D E R  -  E I N S T E L L U N G") << m.Dump();
  EXPECT_EQ(vt::TrimRight(m.Text(5, 7, 73)), "Erklärung / Bedeutung:        Ergebnis:                Quelle:");
  for (int row = 1; row <= 15; ++row) EXPECT_EQ(vt::TrimRight(m.Text(4, row + 8, 74)), "") << row;
}

TEST(CountrySettingsPage, EmptyBelowDos3AndWhenDosRefuses) {
  sim::Profile dos2 = sim::DefaultProfile();
  dos2.dos.major = 2;
  dos2.dos.minor = 11;
  ExpectEmptyTable(PageM(dos2));

  ExpectEmptyTable(PageM(sim::DefaultProfile(), [](sim::Pc& pc) {
    pc.SetDosFunction(0x38, [](Registers& r) {
      r.ax = 0x0002;
      r.flags |= Registers::kCarryFlag;
    });
  }));
}

TEST(CountrySettingsPage, CodePageOnlyFromDos330) {
  struct Case {
    uint8_t major, minor;
    const char* text;
  } cases[] = {{3, 0, "(ab DOS V 3.3)"}, {3, 20, "(ab DOS V 3.3)"}, {3, 30, "850"}, {6, 22, "850"}};
  for (const Case& c : cases) {
    sim::Profile p = sim::DefaultProfile();
    p.dos.major = c.major;
    p.dos.minor = c.minor;
    p.dosSettings.activeCodePage = 850;
    vt::Snapshot m = PageM(p);
    EXPECT_EQ(ResultAt(m, 2), c.text) << int(c.major) << "." << int(c.minor);
    EXPECT_EQ(ResultAt(m, 1), "49");
  }
}

}  // namespace
