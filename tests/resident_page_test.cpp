// Page L: which resident programs are loaded, and the DOS versions below
// which a check is not made.
#include <gtest/gtest.h>

#include <vector>

#include "platform/simulated/pc.h"
#include "tests/driver/result_table.h"
#include "tests/driver/session.h"

namespace {

using vt::LabelAt;
using vt::ResultAt;
using vt::SourceAt;

const char* const kLabels[16] = {
    "", "print:", "assign:", "share:", "nlsfunc:", "keyboard:", "doskey:", "graftabl:", "append:",
    "ansi.sys:", "display.sys:", "DOS-Shell:", "XMS-Treiber:", "CD-ROM Treiber:", "Netzwerk-Treiber:",
    "Novell Netware:"};

// The installation check of each row, by its AX.
const uint16_t kCheck[16] = {0,      0x0100, 0x0600, 0x1000, 0x1400, 0xAD80, 0x4800, 0xB000,
                             0xB700, 0x1A00, 0xAD00, 0x4680, 0x4300, 0x1500, 0xB800, 0x7A00};

sim::Profile Dos(uint8_t major, uint8_t minor, bool everythingLoaded) {
  sim::Profile p = sim::DefaultProfile();
  p.dos.major = major;
  p.dos.minor = minor;
  sim::ResidentProfile& r = p.resident;
  r = sim::ResidentProfile();
  if (everythingLoaded) {
    r.print = r.assign = r.share = r.nlsfunc = r.ansiSys = r.dosShell = r.doskey = r.netWare = true;
    r.displaySys = r.keyboard = r.graftabl = r.append = r.network = true;
    r.cdRomDrives = 1;
  }
  p.memory.xms = everythingLoaded;
  return p;
}

TEST(ResidentProgramsPage, FrameLabelsAndSources) {
  vt::Session s(Dos(6, 22, false));
  s.Keys("l").Idle().Snap();
  s.Run();
  const vt::Snapshot& l = s.snap(0);
  EXPECT_EQ(l.Text(17, 5, 47), "B E T R I E B S S Y S T E M   P R O G R A M M E") << l.Dump();
  EXPECT_EQ(l.Trimmed(25), "                                   <Escape>");
  for (int row = 1; row <= 15; ++row) {
    EXPECT_EQ(LabelAt(l, row), kLabels[row]) << row;
    EXPECT_EQ(vt::ResultCells(l, row, 18), "nicht aktiv       ") << row;
    EXPECT_EQ(SourceAt(l, row), "Interrupt 2Fh") << row;
  }
}

TEST(ResidentProgramsPage, MinimumDosVersionsWithEverythingLoaded) {
  struct Case {
    uint8_t major, minor;
    std::vector<const char*> results;  // rows 1..15
  } cases[] = {
      {2, 11, {"(ab DOS V 3.1)", "(ab DOS V 3.0)", "(ab DOS V 3.0)", "(ab DOS V 3.3)", "(ab DOS V 3.3)",
               "(ab DOS V 5.0)", "(ab DOS V 3.3)", "(ab DOS V 3.3)", "(ab DOS V 4.0)", "(ab DOS V 3.3)",
               "(ab DOS V 5.0)", "(ab DOS V 4.01)", "(ab DOS V 4.0)", "(ab DOS V 3.3)", "(ab DOS V 3.3)"}},
      {3, 0, {"(ab DOS V 3.1)", "aktiv", "aktiv", "(ab DOS V 3.3)", "(ab DOS V 3.3)",
              "(ab DOS V 5.0)", "(ab DOS V 3.3)", "(ab DOS V 3.3)", "(ab DOS V 4.0)", "(ab DOS V 3.3)",
              "(ab DOS V 5.0)", "(ab DOS V 4.01)", "(ab DOS V 4.0)", "(ab DOS V 3.3)", "(ab DOS V 3.3)"}},
      {3, 30, {"aktiv", "aktiv", "aktiv", "aktiv", "aktiv", "(ab DOS V 5.0)", "aktiv", "aktiv",
               "(ab DOS V 4.0)", "aktiv", "(ab DOS V 5.0)", "(ab DOS V 4.01)", "(ab DOS V 4.0)", "aktiv",
               "aktiv"}},
      {4, 0, {"aktiv", "aktiv", "aktiv", "aktiv", "aktiv", "(ab DOS V 5.0)", "aktiv", "aktiv", "aktiv",
              "aktiv", "(ab DOS V 5.0)", "(ab DOS V 4.01)", "aktiv", "aktiv", "aktiv"}},
      {4, 1, {"aktiv", "aktiv", "aktiv", "aktiv", "aktiv", "(ab DOS V 5.0)", "aktiv", "aktiv", "aktiv",
              "aktiv", "(ab DOS V 5.0)", "aktiv", "aktiv", "aktiv", "aktiv"}},
      {5, 0, {"aktiv", "aktiv", "aktiv", "aktiv", "aktiv", "aktiv", "aktiv", "aktiv", "aktiv", "aktiv",
              "aktiv", "aktiv", "aktiv", "aktiv", "aktiv"}},
  };
  for (const Case& c : cases) {
    vt::Session s(Dos(c.major, c.minor, true));
    std::vector<int> calls(16, 0);
    // Count the checks the page makes: a row below its version makes none.
    s.Do([&](sim::Pc& pc) {
       for (int row = 1; row <= 15; ++row) {
         int* n = &calls[row];
         pc.SetMultiplexAnswer(kCheck[row], [n, row](Registers& r) {
           ++*n;
           if (row == 12) r.SetAL(0x80);
           else if (row == 13) r.bx = 1;
           else if (row == 11) r.SetAL(0x00);
           else r.SetAL(0xFF);
         });
       }
     }).Keys("l").Idle().Snap();
    s.Run();
    for (int row = 1; row <= 15; ++row) {
      std::string expected = c.results[row - 1];
      EXPECT_EQ(ResultAt(s.snap(0), row), expected) << int(c.major) << "." << int(c.minor) << " row " << row;
      bool asked = expected == "aktiv";
      EXPECT_EQ(calls[row] > 0, asked) << int(c.major) << "." << int(c.minor) << " row " << row;
    }
  }
}

TEST(ResidentProgramsPage, NothingLoadedAndTheDefaultMachine) {
  vt::Session none(Dos(6, 22, false));
  none.Keys("l").Idle().Snap();
  none.Run();
  for (int row = 1; row <= 15; ++row) EXPECT_EQ(ResultAt(none.snap(0), row), "nicht aktiv") << row;

  vt::Session s;  // doskey, keyboard, XMS and a network redirector
  s.Keys("l").Idle().Snap();
  s.Run();
  for (int row = 1; row <= 15; ++row) {
    bool loaded = row == 5 || row == 6 || row == 12 || row == 14;
    EXPECT_EQ(ResultAt(s.snap(0), row), loaded ? "aktiv" : "nicht aktiv") << row;
  }

  vt::Session xt("xt");  // DOS 3.30, nothing loaded
  xt.Keys("l").Idle().Snap();
  xt.Run();
  EXPECT_EQ(ResultAt(xt.snap(0), 1), "nicht aktiv");
  EXPECT_EQ(ResultAt(xt.snap(0), 6), "(ab DOS V 5.0)");
  EXPECT_EQ(ResultAt(xt.snap(0), 12), "(ab DOS V 4.01)");
}

TEST(ResidentProgramsPage, ProgramLoadedWhileShownCoversTheLongerText) {
  vt::Session s(Dos(6, 22, false));
  s.Keys("l").Idle().Snap()
      .Do([](sim::Pc& pc) { pc.SetMultiplexAnswer(0x0100, [](Registers& r) { r.SetAL(0xFF); }); })
      .Idle().Snap();
  s.Run();
  EXPECT_EQ(ResultAt(s.snap(0), 1), "nicht aktiv");
  EXPECT_EQ(vt::ResultCells(s.snap(1), 1, 18), "aktiv             ");
  EXPECT_EQ(ResultAt(s.snap(1), 2), "nicht aktiv");
}

}  // namespace
