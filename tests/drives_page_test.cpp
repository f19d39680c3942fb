// Page T: DOS's drive letters with their kinds and sizes, the BIOS's fixed
// disks, the drives never read, and the rate at which sizes are read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/simulated/pc.h"
#include "tests/driver/result_table.h"
#include "tests/driver/session.h"

namespace {

using vt::LabelAt;
using vt::ResultAt;
using vt::SourceAt;

struct Row {
  const char *label, *result, *source;
};

TEST(DrivesPage, EachMachinesDrivesAndFixedDisks) {
  struct Case {
    const char* machine;
    std::vector<Row> rows;
    const char* summary;
  } cases[] = {
      {"vga-at",
       {{"A:  Diskette", "", ""},
        {"B:  Diskette", "", ""},
        {"C:  Festplatte", "122880 Kilobyte", "40960 Kilobyte"},
        {"D:  Festplatte", "80896 Kilobyte", "65536 Kilobyte"},
        {"E:  Netzwerk", "1048576 Kilobyte", "262144 Kilobyte"},
        {"BIOS-Festplatten:", "Zyl. / Köpfe / Sekt.", "Größe:"},
        {"  Platte 80h", "989 / 12 / 35", "202 Megabyte"}},
       "Laufwerke: 5"},
      // The CD-ROM drive without its disc: DOS's critical error, answered "Fail".
      {"mono",
       {{"A:  Diskette", "", ""},
        {"B:  Diskette", "", ""},
        {"C:  Festplatte", "20808 Kilobyte", "5120 Kilobyte"},
        {"D:  CD-ROM", "nicht bereit", ""},
        {"BIOS-Festplatten:", "Zyl. / Köpfe / Sekt.", "Größe:"},
        {"  Platte 80h", "615 / 4 / 17", "20 Megabyte"}},
       "Laufwerke: 4"},
      // 13h 08h stops at 1024 cylinders; 48h counts the whole disk.
      {"vga-486",
       {{"A:  Diskette", "", ""},
        {"B:  Diskette", "", ""},
        {"C:  Festplatte", "524288 Kilobyte", "131072 Kilobyte"},
        {"D:  Festplatte", "655360 Kilobyte", "600000 Kilobyte"},
        {"E:  Festplatte", "2096128 Kilobyte", "1048576 Kilobyte"},
        {"BIOS-Festplatten:", "Zyl. / Köpfe / Sekt.", "Größe:"},
        {"  Platte 80h (EDD)", "586 / 64 / 63", "1153 Megabyte"},
        {"  Platte 81h (EDD)", "1024 / 255 / 63", "9765 Megabyte"}},
       "Laufwerke: 5"},
      // DOS 7.10: 7303h counts past the 2 GB of 36h.
      {"freedos",
       {{"A:  Diskette", "", ""},
        {"C:  Festplatte", "4194304 Kilobyte", "3145728 Kilobyte"},
        {"BIOS-Festplatten:", "Zyl. / Köpfe / Sekt.", "Größe:"},
        {"  Platte 80h (EDD)", "1024 / 255 / 63", "8063 Megabyte"}},
       "Laufwerke: 2"},
      {"dosbox",
       {{"C:  Festplatte", "1040320 Kilobyte", "255968 Kilobyte"},
        {"Z:  Festplatte", "1048320 Kilobyte", "0 Kilobyte"},
        {"BIOS-Festplatten: keine", "", ""}},
       "Laufwerke: 2"},
  };
  for (const Case& c : cases) {
    vt::Session s(c.machine);
    s.Keys("t").Idle().Snap();
    s.Run({"/X"});
    const vt::Snapshot& p = s.snap(0);
    EXPECT_EQ(p.Text(32, 5, 17), "L A U F W E R K E") << c.machine << "\n" << p.Dump();
    for (size_t i = 0; i < c.rows.size(); ++i) {
      int row = static_cast<int>(i + 1);
      EXPECT_EQ(LabelAt(p, row), c.rows[i].label) << c.machine << " row " << row << "\n" << p.Dump();
      EXPECT_EQ(ResultAt(p, row), c.rows[i].result) << c.machine << " row " << row;
      EXPECT_EQ(SourceAt(p, row), c.rows[i].source) << c.machine << " row " << row;
    }
    EXPECT_EQ(LabelAt(p, static_cast<int>(c.rows.size()) + 1), "") << c.machine;
    EXPECT_EQ(ResultAt(p, 15), c.summary) << c.machine;
    EXPECT_EQ(SourceAt(p, 15), "DOS, Interrupt 13h") << c.machine;
  }
}

TEST(DrivesPage, KindsAsDosTellsThem) {
  sim::Profile p = *sim::FindProfile("vga-at");
  p.dosSettings.drives = "rwfsjnc";
  p.dosSettings.lastDrive = 8;
  p.resident.cdRomDrives = 1;
  vt::Session s(p);
  s.Keys("t").Idle().Snap();
  s.Run({"/X"});
  const char* const kinds[] = {"A:  Diskette", "B:  Wechselplatte", "C:  Festplatte", "D:  SUBST",
                               "E:  JOIN",     "F:  Netzwerk",      "G:  CD-ROM"};
  for (int row = 1; row <= 7; ++row) EXPECT_EQ(LabelAt(s.snap(0), row), kinds[row - 1]) << s.snap(0).Dump();
  EXPECT_EQ(LabelAt(s.snap(0), 8), "BIOS-Festplatten:");
}

// 36h as the simulated DOS answers it, with a record of the drives asked
// and a free space that grows by a kilobyte with every call.
struct CountingSpace {
  std::vector<int> asked;
  void Install(sim::Pc& pc) {
    pc.SetDosFunction(0x36, [this](Registers& r) {
      asked.push_back(r.DL());
      r.ax = 2;      // sectors a cluster
      r.cx = 512;    // bytes a sector
      r.dx = 4000;   // clusters
      r.bx = static_cast<uint16_t>(asked.size());
    });
  }
};

TEST(DrivesPage, DiskettesAreNeverAskedAndSizesAreReadEveryFiveSeconds) {
  CountingSpace space;
  vt::Session s("vga-at");
  s.Do([&](sim::Pc& pc) { space.Install(pc); });
  s.Keys("t").Idle(4).Snap();
  s.Advance(4000).Idle(4).Snap();
  s.Advance(1100).Idle(4).Snap();
  s.Key(sim::key::kEscape).Idle().Keys("t").Idle(4).Snap();
  s.Run({"/X"});
  // C:, D: and E: at each reading; never A: or B:, never again within 5 s.
  ASSERT_FALSE(space.asked.empty());
  for (int drive : space.asked) EXPECT_TRUE(drive >= 3 && drive <= 5) << drive;
  auto freeOfC = [](const vt::Snapshot& p) { return SourceAt(p, 3); };
  EXPECT_EQ(freeOfC(s.snap(0)), "1 Kilobyte") << s.snap(0).Dump();
  EXPECT_EQ(freeOfC(s.snap(1)), "1 Kilobyte");   // 4 s on: the same reading
  EXPECT_EQ(freeOfC(s.snap(2)), "4 Kilobyte");   // past 5 s: read again
  EXPECT_EQ(freeOfC(s.snap(3)), "7 Kilobyte");   // opened anew: read at once
  EXPECT_EQ(space.asked.size(), 9u);
  EXPECT_EQ(ResultAt(s.snap(0), 3), "4000 Kilobyte");
}

TEST(DrivesPage, TheReportWithXListsTheDrives) {
  vt::Session s("vga-486");
  s.Idle(1000);  // page O looks at the keyboard once
  ASSERT_EQ(s.Run({"/R", "/X"}), 0);
  const std::string& out = s.pc().standardOutput;
  for (const char* line : {"    E:  Festplatte                2096128 Kilobyte         1048576 Kilobyte\r\n",
                           "      Platte 81h (EDD)            1024 / 255 / 63          9765 Megabyte\r\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
}

}  // namespace
