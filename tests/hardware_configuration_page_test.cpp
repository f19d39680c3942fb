// Page A as the user sees it: each machine's configuration, the keyboard
// and boot drive rules, and the drive counts DOS gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/driver/session.h"

namespace {

// Table row n (1..15) is screen row n + 8.
std::string Result(const vt::Snapshot& s, int n) { return s.Text(35, n + 8, 21); }
std::string Source(const vt::Snapshot& s, int n) { return s.Text(60, n + 8, 18); }
std::string Field(const std::string& text, size_t width = 21) {
  std::string r = text;
  size_t cells = 0;
  for (unsigned char c : r) cells += (c & 0xC0) != 0x80;
  while (cells++ < width) r += ' ';
  return r;
}

vt::Snapshot PageA(vt::Session& s) {
  s.Keys("a").Idle().Snap();
  s.Run();
  return s.last();
}

TEST(HardwareConfigurationPage, FrameLabelsAndSources) {
  vt::Session s;
  vt::Snapshot a = PageA(s);
  EXPECT_EQ(a.Trimmed(5), "  ║              H A R D W A R E  -  K O N F I G U R A T I O N               ║");
  EXPECT_EQ(a.Text(5, 7, 22), "Erklärung / Bedeutung:");
  EXPECT_EQ(a.Trimmed(25), "                                   <Escape>");
  const char* rows[][2] = {
      {"Computer-Typ:", "F000h:FFFEh Byte"},         {"Monitor-Typ:", "0000h:0488h Byte"},
      {"EGA- oder VGA-Adapter:", "0000h:04A8h Byte"}, {"Video-Konfiguration 1:", "Interrupt 10h"},
      {"Video-Konfiguration 2:", "Interrupt 10h"},     {"Datum der BIOS-Freigabe:", "F000h:FFF4h 8Bytes"},
      {"Lightpen:", "Interrupt 10h"},                  {"Gameport:", "Interrupt 11h"},
      {"Co-Prozessor:", "0000h:0410h Byte"},           {"Tastatur:", "0000h:0496h Byte"},
      {"Boot-Laufwerk:", "Interrupt 11h +DOS"},        {"Disketten-Laufwerke:", "Interrupt 11h"},
      {"Anzahl Festplatten:", "DOS-Funktion 44h"},     {"Lokale Laufwerke:", "DOS-Datenbereich"},
      {"Logische Laufwerke:", "DOS-Funktion 0Eh"},
  };
  for (int n = 1; n <= 15; ++n) {
    EXPECT_EQ(a.Text(5, n + 8, 25), Field(rows[n - 1][0], 25)) << n;
    EXPECT_EQ(Source(a, n), Field(rows[n - 1][1], 18)) << n;
  }
}

TEST(HardwareConfigurationPage, EachMachineShowsItsOwnConfiguration) {
  struct Expect {
    const char* profile;
    std::vector<std::string> rows;
  } machines[] = {
      {"vga-at", {"PC/AT komp.", "EGA-Monitor", "erkannt      ", "VGA mit Farb-Monitor", "nicht vorhanden",
                  "06/10/92", "nicht erkannt      ", "nicht erkannt      ", "erkannt      ", "MF-2 Tastatur",
                  "erkannt (C:)", "2", "2", "4", "5"}},
      {"xt", {"PC/XT komp.", "nicht erkannt", "nicht erkannt      ", "nicht erkannt", "nicht erkannt",
              "11/08/82", "nicht erkannt      ", "nicht erkannt      ", "nicht erkannt      ", "XT-Tastatur  ",
              "erkannt      ", "2", "1", "3", "5"}},
      {"mono", {"PC/AT komp.", "nicht erkannt", "nicht erkannt      ", "nicht erkannt", "nicht erkannt",
                "01/10/90", "nicht erkannt      ", "nicht erkannt      ", "nicht erkannt      ", "MF-2 Tastatur",
                "erkannt (C:)", "2", "1", "3", "5"}},
      {"ega-286", {"PC/AT komp.", "EGA-Monitor", "erkannt      ", "nicht erkannt", "nicht erkannt",
                   "06/10/85", "nicht erkannt      ", "nicht erkannt      ", "nicht erkannt      ", "AT-Tastatur  ",
                   "erkannt      ", "2", "1", "3", "5"}},
  };
  for (const Expect& m : machines) {
    vt::Session s(m.profile);
    vt::Snapshot a = PageA(s);
    for (int n = 1; n <= 15; ++n) EXPECT_EQ(Result(a, n), Field(m.rows[n - 1])) << m.profile << " row " << n;
  }
}

TEST(HardwareConfigurationPage, KeyboardTypeFromTheTwoFlagBytes) {
  struct Case {
    uint8_t b496, b497;
    const char* text;
    const char* source;
  } cases[] = {
      {0x00, 0x00, "XT-Tastatur  ", "0000h:0497h Byte"}, {0x00, 0x10, "AT-Tastatur  ", "0000h:0497h Byte"},
      {0x10, 0x00, "MF-2 Tastatur", "0000h:0496h Byte"}, {0x10, 0x10, "MF-2 Tastatur", "0000h:0496h Byte"},
      {0xEF, 0xEF, "XT-Tastatur  ", "0000h:0497h Byte"}, {0x00, 0xFF, "AT-Tastatur  ", "0000h:0497h Byte"},
  };
  vt::Session s;
  s.Keys("a").Idle();
  for (const Case& c : cases) {
    Case k = c;
    s.Do([k](sim::Pc& pc) {
       pc.Write8(0x496, k.b496);
       pc.Write8(0x497, k.b497);
     })
        .Idle()
        .Snap();
  }
  s.Run();
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    EXPECT_EQ(Result(s.snap(i), 10), Field(cases[i].text)) << i;
    EXPECT_EQ(Source(s.snap(i), 10), Field(cases[i].source, 18)) << i;
  }
}

TEST(HardwareConfigurationPage, BootDriveRule) {
  struct Case {
    const char* what;
    uint8_t major, minor, bootDrive;
    bool diskettes, refuse3305;
    const char* text;
  } cases[] = {
      {"equipment bit 0 clear under DOS 5", 5, 0, 3, false, false, "nicht erkannt      "},
      {"DOS 3.30", 3, 30, 3, true, false, "erkannt      "},
      {"DOS 5.00 from C:", 5, 0, 3, true, false, "erkannt (C:)"},
      {"DOS 6.22 from A:", 6, 22, 1, true, false, "erkannt (A:)"},
      {"DOS 4.00 without a boot drive", 4, 0, 0, true, false, "erkannt      "},
      {"DOS 6.22 refusing 3305h", 6, 22, 3, true, true, "erkannt      "},
  };
  for (const Case& c : cases) {
    sim::Profile p = sim::DefaultProfile();
    p.dos.major = c.major;
    p.dos.minor = c.minor;
    p.dosSettings.bootDrive = c.bootDrive;
    if (!c.diskettes) p.bios.equipment &= 0xFFFE;
    vt::Session s(p);
    if (c.refuse3305) s.pc().SetDosFunction(0x33, [](Registers& r) { r.SetAL(0xFF); });
    EXPECT_EQ(Result(PageA(s), 11), Field(c.text)) << c.what;
  }
}

TEST(HardwareConfigurationPage, BlockDeviceCountAtTheOffsetOfTheDosVersion) {
  struct Case {
    uint8_t major, minor;
    const char* poked;
  } cases[] = {{3, 0, "7"}, {3, 10, "9"}, {2, 11, "7"}, {3, 30, "9"}, {6, 22, "9"}};
  for (const Case& c : cases) {
    sim::Profile p = sim::DefaultProfile();
    p.dos.major = c.major;
    p.dos.minor = c.minor;
    vt::Session s(p);
    s.Keys("a").Idle().Snap().Do([](sim::Pc& pc) {
      Registers r = ZeroRegisters();
      r.ax = 0x5200;
      pc.Interrupt(0x21, r);
      pc.Write8(sim::Pc::Linear(r.es, r.bx + 0x10), 7);
      pc.Write8(sim::Pc::Linear(r.es, r.bx + 0x20), 9);
    });
    s.Idle().Snap();
    s.Run();
    std::string version = std::to_string(c.major) + "." + std::to_string(c.minor);
    EXPECT_EQ(Result(s.snap(0), 14), Field("4")) << version;  // the simulated DOS's own layout
    EXPECT_EQ(Result(s.snap(1), 14), Field(c.poked)) << version;
  }
}

TEST(HardwareConfigurationPage, DriveCountsFollowTheDrivesDosHas) {
  struct Case {
    const char* drives;
    uint8_t lastDrive;
    const char *fixed, *block, *logical;
  } cases[] = {
      {"rrffff", 5, "4", "6", "6"},
      {"rrfffffffff", 26, "8", "11", "26"},  // only drives 1 to 10 are asked
      {"r", 5, "0", "1", "5"},
  };
  for (const Case& c : cases) {
    sim::Profile p = sim::DefaultProfile();
    p.dosSettings.drives = c.drives;
    p.dosSettings.lastDrive = c.lastDrive;
    p.dosSettings.currentDrive = 0;
    vt::Session s(p);
    s.Keys("a").Idle().Snap().Key(sim::key::kEscape).Idle().Keys("k").Idle().Snap();
    s.Run();
    EXPECT_EQ(Result(s.snap(0), 13), Field(c.fixed)) << c.drives;
    EXPECT_EQ(Result(s.snap(0), 14), Field(c.block)) << c.drives;
    EXPECT_EQ(Result(s.snap(0), 15), Field(c.logical)) << c.drives;
    EXPECT_EQ(Result(s.snap(1), 7), Field("    A:")) << c.drives;  // selecting it again moved nothing
  }
}

TEST(HardwareConfigurationPage, TestModeShowsTheSteps) {
  vt::Session s;
  s.Keys("a").Idle().Snap();
  s.Run({"-d"});
  EXPECT_EQ(s.last().Text(4, 4, 14), "Teststatus: 15");
  EXPECT_EQ(Result(s.last(), 1), Field("PC/AT komp."));
}

}  // namespace
