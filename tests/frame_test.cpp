// The frame as the user sees it: title bar, menu, clock, information screen,
// exit and the failure report.
#include <gtest/gtest.h>

#include "frame/exit.h"
#include "frame/state.h"
#include "tests/driver/session.h"

namespace {

using sim::key::kEscape;

TEST(Menu, TitleBarAndMenuLinesWithTheirAttributes) {
  vt::Session s;
  s.Idle().Snap();
  s.Run();
  const vt::Snapshot& m = s.snap(0);
  EXPECT_EQ(m.Trimmed(1), "╔" + std::string() + [] { std::string r; for (int i = 0; i < 78; ++i) r += "═"; return r; }() + "╗");
  EXPECT_EQ(m.Text(1, 2, 1), "║");
  EXPECT_EQ(m.Text(15, 2, 14), "VELKOR  V 2.02");
  EXPECT_EQ(m.Text(80, 2, 1), "║");
  EXPECT_EQ(m.Attr(1, 1), 0x0F);
  EXPECT_EQ(m.AttrOf(15, 2, 14), 0x07);
  EXPECT_EQ(m.Attr(80, 2), 0x0F);
  EXPECT_EQ(m.Text(1, 3, 1), "╚");

  struct Line { int column, row; const char* text; } lines[] = {
      {5, 6, "< A > - Hardware: Konfiguration"},
      {5, 7, "< B > - Hardware: CMOS (nur AT's)"},
      {42, 6, "< C > - Hardware: Disketten-Laufwerke"},
      {42, 7, "< D > - Hardware: Video, Grafikkarte"},
      {5, 9, "< E > - Schnittstellen: Ports"},
      {5, 10, "< F > - Schnittstellen: Timeout"},
      {42, 9, "< G > - Schnittstellen: LPT-Status"},
      {42, 10, "< H > - Schnittstellen: COM-Status"},
      {5, 12, "< I > - Speicher: Belegung"},
      {5, 13, "< J > - Speicher: Dump"},
      {42, 12, "< K > - Betriebssystem: allg."},
      {42, 13, "< L > - Betriebssystem: Programme"},
      {42, 14, "< M > - Betriebssystem: Länderdaten"},
      {5, 16, "< N > - Tastatur: Sondertasten"},
      {5, 17, "< O > - Tastatur: Scancode, Puffer"},
      {42, 16, "< P > - Interrupts: Direkter Aufruf"},
      {42, 17, "< Q > - Maus"},
      {5, 21, "<Space> - Infos zu VELKOR"},
      {42, 21, "<Escape> - VELKOR beenden"},
  };
  for (const Line& l : lines) {
    std::string text = l.text;
    int len = 0;
    for (unsigned char c : text) len += (c & 0xC0) != 0x80;
    EXPECT_EQ(m.Text(l.column, l.row, len), text) << m.Dump();
    EXPECT_EQ(m.AttrOf(l.column, l.row, len), 0x0F) << l.text;
  }
  EXPECT_TRUE(m.CursorHidden());
}

TEST(Menu, ClockLineShowsTheVirtualDateAndTime) {
  vt::Session s("vga-at", {1994, 12, 5, 9, 5, 3, 0});
  s.Idle().Snap().Advance(2000).Idle().Snap();
  s.Run();
  EXPECT_EQ(s.snap(0).Text(5, 4, 26), "Montag, 5. Dezember 1994  ");
  EXPECT_EQ(s.snap(0).Text(60, 4, 12), "09:05:03 Uhr");
  EXPECT_EQ(s.snap(1).Text(60, 4, 12), "09:05:05 Uhr");
}

TEST(Menu, ShorterDateAtMidnightLeavesTheOldTail) {
  // Mittwoch, 31. Dezember 1997 then Donnerstag... a longer one; use a shorter one:
  // Donnerstag, 30. September 1993 (30 characters) becomes Freitag, 1. Oktober 1993.
  vt::Session s("vga-at", {1993, 9, 30, 23, 59, 59, 0});
  s.Idle().Snap().Advance(1500).Idle().Snap();
  s.Run();
  EXPECT_EQ(s.snap(0).Text(5, 4, 30), "Donnerstag, 30. September 1993");
  EXPECT_EQ(s.snap(1).Text(5, 4, 30), "Freitag, 1. Oktober 1993r 1993");
}

TEST(Menu, EscapeEndsWithCodeZeroAndAClearedScreen) {
  vt::Session s;
  s.Idle().Key(kEscape);
  EXPECT_EQ(s.Run(), 0);
  const vt::Snapshot& f = s.final();
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(f.Trimmed(r), "") << f.Dump();
  EXPECT_EQ(f.AttrOf(1, 1, 80), 0x07);
  EXPECT_EQ(f.AttrOf(1, 25, 80), 0x07);
  EXPECT_EQ(f.cursorStart, 0x06);
  EXPECT_EQ(f.cursorEnd, 0x07);
  EXPECT_EQ(f.cursorColumn, 1);
  EXPECT_EQ(f.cursorRow, 1);
}

TEST(Menu, BlinkingStartAttributeIsClearedWithoutBlink) {
  vt::Session s;
  s.pc().Store8(0xB8000 + (23 * 80) * 2 + 1, 0x9E);  // under the cursor at row 24
  s.Idle().Key(kEscape);
  EXPECT_EQ(s.Run(), 0);
  EXPECT_EQ(s.final().AttrOf(1, 1, 80), 0x1E);
}

TEST(Menu, SpaceShowsTheInformationScreenAndEscapeReturns) {
  vt::Session s;
  s.Keys(" ").Idle().Snap().Keys("dobh").Idle().Snap().Key(kEscape).Idle().Snap();
  s.Run();
  const vt::Snapshot& i = s.snap(0);
  EXPECT_EQ(i.Trimmed(7), "   VELKOR zeigt eine Reihe interessanter Informationen über Ihren PC.");
  EXPECT_EQ(i.Trimmed(8), "   Während der Anzeige werden die Informationen ständig überprüft und");
  EXPECT_EQ(i.Trimmed(9), "   aktualisiert, so daß Sie jede Veränderung sofort erkennen können!");
  EXPECT_EQ(i.Row(16).substr(0, 72), "   Vorallem die Interrupt-Aufrufe sollten Sie nur ausführen, wenn Sie  ");
  EXPECT_EQ(i.Trimmed(17), "   auch wissen, was Sie tun! Eingabe der Interrupt-Nr. erfolgt in hex!");
  EXPECT_EQ(i.Trimmed(24), "                               --- <Escape> ---");
  EXPECT_EQ(i.AttrOf(1, 7, 70), 0x0F);
  EXPECT_EQ(i.AttrOf(32, 24, 16), 0x07);
  for (int r : {4, 5, 6, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 23, 25}) EXPECT_EQ(i.Trimmed(r), "") << r;
  EXPECT_EQ(s.snap(1).Dump(), i.Dump());  // the base keys change nothing visible
  EXPECT_EQ(s.snap(2).Text(5, 6, 31), "< A > - Hardware: Konfiguration");
  EXPECT_EQ(DisplayBase, 'h');
}

TEST(Menu, ExtendedKeyAndEverythingBehindItIsDiscarded) {
  vt::Session s;
  s.Key(sim::key::kF1).Keys(" ").Idle().Snap();
  s.Run();
  EXPECT_EQ(s.snap(0).Text(5, 6, 31), "< A > - Hardware: Konfiguration") << s.snap(0).Dump();
  EXPECT_TRUE(s.pc().KeyBufferEmpty());
}

TEST(Menu, LowerCaseLettersChoosePagesAndOtherKeysAreIgnored) {
  vt::Session s;
  s.Keys("rz9\r").Idle().Snap().Keys(" ").Idle().Snap();
  s.Run();
  EXPECT_EQ(s.snap(0).Text(5, 6, 31), "< A > - Hardware: Konfiguration");
  EXPECT_EQ(s.snap(1).Trimmed(24), "                               --- <Escape> ---");
  EXPECT_EQ(PCode, ' ');
}

// The letter of the page that was open, upper-cased; a blank on the
// information screen, which Space opens.
TEST(ExitReport, FailureWritesTheReportWithPCode) {
  struct Case { const char* keys; char pcode; } cases[] = {{"k", 'K'}, {"F", 'F'}, {" ", ' '}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("failure after \"") + c.keys + "\"");
    vt::Session s;
    s.Keys(c.keys).Idle().Do([](sim::Pc&) { RunTimeFailure(200, FarAddress{0x1234, 0x0056}); });
    EXPECT_EQ(s.Run(), 200);
    const vt::Snapshot& f = s.final();
    EXPECT_EQ(f.Trimmed(1), "");
    EXPECT_EQ(f.Trimmed(2), "  * * * * *   A C H T U N G   * * * * *");
    EXPECT_EQ(f.Trimmed(4), "  VELKOR wurde wegen eines Programmfehlers abgebrochen !!!");
    EXPECT_EQ(f.Trimmed(6), "  Ich möchte Sie bitten, den folgenden PCode und die Nummer");
    EXPECT_EQ(f.Trimmed(7), "  des Runtime-Errors zu notieren und mir mitzuteilen. Danke");
    EXPECT_EQ(f.Row(10).substr(0, 19), std::string("  Interner PCode: ") + c.pcode) << f.Dump();
    EXPECT_EQ(f.Trimmed(13), "  Runtime-Error 200 bei 1234:0056");
    EXPECT_EQ(f.AttrOf(1, 2, 80), 0x07);
    EXPECT_EQ(f.cursorRow, 14);
    EXPECT_EQ(f.cursorColumn, 1);
  }
}

TEST(ExitReport, BreakEndsWith255AndTheReportWithoutFailureLine) {
  vt::Session s;
  s.Idle().Do([](sim::Pc& pc) { pc.breakRequested = true; });
  EXPECT_EQ(s.Run(), 255);
  EXPECT_EQ(s.final().Trimmed(2), "  * * * * *   A C H T U N G   * * * * *");
  EXPECT_EQ(s.final().Trimmed(10), "  Interner PCode:");
  EXPECT_EQ(s.final().Trimmed(13), "");
  EXPECT_EQ(s.final().cursorRow, 13);
}

TEST(CommandLine, TraceSwitchRules) {
  struct Case { std::vector<std::string> params; bool on; } cases[] = {
      {{}, false}, {{"/D"}, true}, {{"-d"}, true}, {{"/d"}, true}, {{"X", "/d"}, true},
      {{"a", "b", "/D"}, true}, {{"/D/D"}, false}, {{"/DX"}, false}, {{"D"}, false},
  };
  for (const Case& c : cases) {
    vt::Session s;
    s.Idle();
    s.Run(c.params);
    EXPECT_EQ(TestMode, c.on) << (c.params.empty() ? "" : c.params.back());
  }
}

TEST(CommandLine, ExtendedSwitchRules) {
  struct Case { std::vector<std::string> params; bool on; } cases[] = {
      {{}, false}, {{"/X"}, true}, {{"-x"}, true}, {{"/x"}, true}, {{"a", "/D", "-X"}, true},
      {{"/X/X"}, false}, {{"/XD"}, false}, {{"X"}, false}, {{"/R"}, false},
  };
  for (const Case& c : cases) {
    vt::Session s;
    s.Idle();
    s.Run(c.params);
    EXPECT_EQ(ExtendedMode, c.on) << (c.params.empty() ? "" : c.params.back());
  }
}

// Without /X the letters of the extended pages open nothing: the menu stays
// cell for cell as it was, its free rows empty, the clock running on.
TEST(Menu, WithoutExtendedModeTheLettersRToZOpenNothing) {
  vt::Session s;
  s.Idle().Snap().Keys("RSTUVWXYZrstuvwxyz").Idle().Snap();
  s.Run();
  const vt::Snapshot &before = s.snap(0), &after = s.snap(1);
  for (int row = 5; row <= 25; ++row) EXPECT_EQ(after.Row(row), before.Row(row)) << after.Dump();
  EXPECT_EQ(after.attrs, before.attrs);
  EXPECT_EQ(after.Text(1, 14, 41), std::string(41, ' '));
  for (int row : {15, 18, 19, 20}) EXPECT_EQ(after.Trimmed(row), "") << row;
  EXPECT_EQ(PCode, ' ');
}

}  // namespace
