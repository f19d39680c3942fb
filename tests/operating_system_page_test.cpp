// Page K as the user sees it: DOS's settings on each machine and the rules
// of its rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/driver/session.h"

namespace {

using sim::key::kEscape;

// Table row n (1..15) is screen row n + 8; its result field is 21 cells from column 35.
std::string Label(const vt::Snapshot& s, int n) { return s.Text(5, n + 8, 25); }
std::string Result(const vt::Snapshot& s, int n) { return s.Text(35, n + 8, 21); }
std::string Source(const vt::Snapshot& s, int n) { return s.Text(60, n + 8, 18); }
std::string Field(const std::string& text, size_t width = 21) {
  std::string r = text;
  size_t cells = 0;
  for (unsigned char c : r) cells += (c & 0xC0) != 0x80;
  while (cells++ < width) r += ' ';
  return r;
}

Registers Dos(sim::Pc& pc, uint16_t ax, uint16_t bx = 0, uint16_t dx = 0) {
  Registers r = ZeroRegisters();
  r.ax = ax;
  r.bx = bx;
  r.dx = dx;
  pc.Interrupt(0x21, r);
  return r;
}

// Opens page K, lets it run two cycles and takes the screen.
vt::Snapshot PageK(vt::Session& s) {
  s.Keys("k").Idle().Snap();
  s.Run();
  return s.last();
}

TEST(OperatingSystemPage, FrameLabelsAndSources) {
  vt::Session s;
  vt::Snapshot k = PageK(s);
  EXPECT_EQ(k.Trimmed(5), "  ║                 B E T R I E B S S Y S T E M   A L L G .                  ║");
  EXPECT_EQ(k.Text(5, 7, 22), "Erklärung / Bedeutung:");
  EXPECT_EQ(k.Text(35, 7, 9), "Ergebnis:");
  EXPECT_EQ(k.Text(60, 7, 7), "Quelle:");
  EXPECT_EQ(k.Trimmed(25), "                                   <Escape>");
  const char* rows[][2] = {
      {"DOS-Version:", "DOS-Funktion 30h"},          {"Länder-Code:", "DOS-Funktion 38h"},
      {"Hersteller-Code:", "DOS-Funktion 30h"},      {"Codepage beim Start:", "DOS-Funktion 66h"},
      {"Codepage aktuell:", "DOS-Funktion 66h"},     {"Parameter-Zeichen:", "DOS-Funktion 37h"},
      {"Aktuelles Laufwerk:", "DOS-Funktion 19h"},   {"Break-Test:", "DOS-Funktion 33h"},
      {"Verify-Test:", "DOS-Funktion 54h"},          {"Allocation-Strategie:", "DOS-Funktion 58h"},
      {"System-Datum:", "DOS-Funktion 2Ah"},         {"System-Zeit:", "DOS-Funktion 2Ch"},
      {"Timer-Ticks:", "0000h:046Ch Long"},          {"24-Stunden Flag:", "0000h:0470h Byte"},
      {"Rechner läuft seit:", "Timestamp 'CON:'"},
  };
  for (int n = 1; n <= 15; ++n) {
    EXPECT_EQ(Label(k, n), Field(rows[n - 1][0], 25)) << n;
    EXPECT_EQ(Source(k, n), Field(rows[n - 1][1], 18)) << n;
    EXPECT_EQ(k.AttrOf(5, n + 8, 73), 0x0F) << n;
  }
}

// What each machine's DOS holds, as page K must show it.
TEST(OperatingSystemPage, EachMachineShowsItsOwnDos) {
  struct Expect {
    const char* profile;
    std::vector<std::string> rows;  // rows 1..10, then 15
    const char* date = "05.12.1994";  // rows 11 and 12: the AT's clock chip, the XT's count from its start
    const char* time = "09:05:0";
  } machines[] = {
      {"vga-at", {"  6.22", "    49", "   255", "   437", "   437", "    /", "    C:", "aktiv      ",
                  "nicht aktiv      ", "first fit", "5.12.1994  6:48"}},
      {"xt", {"  3.30", "    49", "     0", "   437", "   437", "    /", "    C:", "nicht aktiv      ",
              "aktiv      ", "first fit", "1.1.1980  0:0"}, "01.01.1980", "00:00:4"},
      {"mono", {"  5.00", "    49", "   255", "   437", "   437", "    /", "    C:", "nicht aktiv      ",
                "nicht aktiv      ", "best fit", "5.12.1994  8:56"}},
  };
  for (const Expect& m : machines) {
    vt::Session s(m.profile);
    vt::Snapshot k = PageK(s);
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(Result(k, n), Field(m.rows[n - 1])) << m.profile << " row " << n;
    EXPECT_EQ(Result(k, 11), Field(m.date)) << m.profile;
    EXPECT_EQ(Result(k, 12).substr(0, 7), m.time) << m.profile;
    EXPECT_EQ(Result(k, 14), Field("0")) << m.profile;
    EXPECT_EQ(Result(k, 15), Field(m.rows[10])) << m.profile;
  }
}

TEST(OperatingSystemPage, VersionTextAndTheCodePageRowsByVersion) {
  struct Case {
    uint8_t major, minor;
    const char* text;
    bool codePages;
  } cases[] = {
      {3, 30, "  3.30", true}, {5, 0, "  5.00", true},  {6, 2, "  6.02", true},
      {10, 0, "  1.00", true}, {4, 1, "  4.01", true},  {3, 20, "  3.20", false},
      {3, 0, "  3.00", false}, {7, 10, "  7.10", true},
  };
  for (const Case& c : cases) {
    sim::Profile p = sim::DefaultProfile();
    p.dos.major = c.major;
    p.dos.minor = c.minor;
    p.dosSettings.systemCodePage = 437;
    p.dosSettings.activeCodePage = 850;
    vt::Session s(p);
    vt::Snapshot k = PageK(s);
    std::string label = std::to_string(c.major) + "." + std::to_string(c.minor);
    EXPECT_EQ(Result(k, 1), Field(c.text)) << label;
    EXPECT_EQ(Result(k, 4), Field(c.codePages ? "   437" : "(ab DOS V 3.3)")) << label;
    EXPECT_EQ(Result(k, 5), Field(c.codePages ? "   850" : "(ab DOS V 3.3)")) << label;
  }
}

TEST(OperatingSystemPage, CountryCodeShowsItsLowByteOnly) {
  sim::Profile p = sim::DefaultProfile();
  p.dos.country = 358;
  vt::Session s(p);
  EXPECT_EQ(Result(PageK(s), 2), Field("   102"));
}

TEST(OperatingSystemPage, SwitchCharacterOfADosWithout3700h) {
  vt::Session s;
  s.Keys("k").Idle().Snap().Do([](sim::Pc& pc) {
    pc.SetDosFunction(0x37, [](Registers& r) { r.SetAL(0xFF); r.SetDL('-'); });
  });
  s.Idle().Snap();
  s.Run();
  EXPECT_EQ(Result(s.snap(0), 6), Field("    /"));
  EXPECT_EQ(s.snap(1).Text(35, 14, 4), "    ");
  EXPECT_EQ(s.snap(1).Char(39, 14), 0x00);  // the character with code 0 over the old "/"
}

TEST(OperatingSystemPage, SettingsChangedWhileShownAndTheirPadding) {
  vt::Session s;  // break on, verify off, first fit
  s.Keys("k").Idle().Snap();
  s.Do([](sim::Pc& pc) {
    Dos(pc, 0x3301, 0, 0x0000);  // break off
    Dos(pc, 0x2E01);              // verify on
  });
  s.Idle().Snap();
  s.Do([](sim::Pc& pc) { Dos(pc, 0x3301, 0, 0x0001); });
  s.Idle().Snap();
  s.Do([](sim::Pc& pc) { Dos(pc, 0x0E00, 0, 0x0000); });  // select A:
  s.Idle().Snap();
  s.Run();
  EXPECT_EQ(Result(s.snap(0), 8), Field("aktiv"));
  EXPECT_EQ(Result(s.snap(0), 9), Field("nicht aktiv"));
  EXPECT_EQ(Result(s.snap(1), 8), Field("nicht aktiv"));
  EXPECT_EQ(Result(s.snap(1), 9), Field("aktiv"));
  EXPECT_EQ(Result(s.snap(2), 8), Field("aktiv"));  // six blanks cover "nicht aktiv"
  EXPECT_EQ(Result(s.snap(2), 7), Field("    C:"));
  EXPECT_EQ(Result(s.snap(3), 7), Field("    A:"));
}

TEST(OperatingSystemPage, AllocationStrategies) {
  struct Case {
    uint16_t strategy;
    const char* text;
  } cases[] = {{0, "first fit"}, {1, "best fit"}, {2, "last fit"}, {0x80, "(unbekannt)"}, {0x41, "(unbekannt)"}};
  vt::Session s;
  s.Keys("k").Idle();
  for (const Case& c : cases) {
    uint16_t v = c.strategy;
    s.Do([v](sim::Pc& pc) { Dos(pc, 0x5801, v); }).Idle().Snap();
  }
  s.Run();
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    EXPECT_EQ(Result(s.snap(i), 10), Field(cases[i].text)) << cases[i].strategy;
}

TEST(OperatingSystemPage, StrategyOfThreeIsUnknown) {
  sim::Profile p = sim::DefaultProfile();
  p.dosSettings.strategy = 3;
  vt::Session s(p);
  EXPECT_EQ(Result(PageK(s), 10), Field("(unbekannt)"));
}

TEST(OperatingSystemPage, TicksAfterMidnightOverwriteTheLongerCount) {
  vt::Session s("vga-at", {1994, 12, 5, 23, 59, 59, 0});
  s.Keys("k").Idle().Snap().Advance(1000).Idle().Snap();
  s.Run();
  // 23:59:59 is tick 1573024 (86399 s at 1193182 / 65536 ticks per second).
  EXPECT_EQ(Result(s.snap(0), 13), Field("1573024"));
  EXPECT_EQ(Result(s.snap(0), 14), Field("0"));
  EXPECT_EQ(Result(s.snap(1), 13), Field("0"));  // the blanks cover "573024"
  EXPECT_EQ(Result(s.snap(1), 14), Field("1"));
  EXPECT_EQ(Result(s.snap(1), 11), Field("06.12.1994"));
  EXPECT_EQ(Result(s.snap(1), 12), Field("00:00:00"));
}

TEST(OperatingSystemPage, StartUpRowFromThePackedStampOrARefusal) {
  struct Case {
    const char* what;
    bool refuse;
    uint16_t date, time;
    const char* text;
  } cases[] = {
      {"08:05:42 on 7 March 1993", false, (13 << 9) | (3 << 5) | 7, (8 << 11) | (5 << 5) | 21, "7.3.1993  8:5"},
      {"23:59 on 31 December 2107", false, (127u << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5), "31.12.2107  23:59"},
      {"a refused stamp", true, 0x1234, 0x5678, "0.0.1980  0:0"},
  };
  for (const Case& c : cases) {
    vt::Session s;
    Case k = c;
    s.pc().SetDosFunction(0x57, [k](Registers& r) {
      if (r.ax != 0x5700 || r.bx != 0) return;
      r.cx = k.time;
      r.dx = k.date;
      if (k.refuse) r.flags |= Registers::kCarryFlag;
      else r.flags &= static_cast<uint16_t>(~Registers::kCarryFlag);
    });
    EXPECT_EQ(Result(PageK(s), 15), Field(c.text)) << c.what;
  }
}

TEST(OperatingSystemPage, TestModeShowsTheStepsAndBaseKeysChangeNothing) {
  vt::Session s;
  s.Keys("k").Idle().Snap().Keys("h").Idle().Snap().Key(kEscape).Idle().Snap();
  s.Run({"/D"});
  EXPECT_EQ(s.snap(0).Text(4, 4, 14), "Teststatus: 15");
  for (int n = 1; n <= 11; ++n) EXPECT_EQ(Result(s.snap(1), n), Result(s.snap(0), n)) << n;
  EXPECT_EQ(s.snap(2).Text(42, 12, 29), "< K > - Betriebssystem: allg.");
}

}  // namespace
