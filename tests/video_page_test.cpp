// Page D: the video state from interrupt 11h, interrupt 10h and the BIOS data area.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/driver/session.h"
#include "tests/driver/texts.h"

namespace {

// The Result of table row i (screen row i + 8), up to the Source column.
std::string ResultOf(const vt::Snapshot& s, int row) { return s.Text(35, row + 8, 25); }
std::string Field(const std::string& utf8) { return utf8 + std::string(25 - vt::Cp(utf8).len, ' '); }

TEST(VideoPage, RowsOfTheVgaAtInMode3) {
  vt::Session s;
  s.Keys("d").Idle(1).Snap();
  s.Run();
  const vt::Snapshot& p = s.snap(0);
  EXPECT_EQ(p.Text(23, 5, 35), "V I D E O  /  G R A F I K K A R T E") << p.Dump();
  EXPECT_EQ(p.Text(36, 25, 8), "<Escape>");
  struct Row { const char* label; const char* result; const char* source; } rows[] = {
      {"Videomodus beim Start:", "80x25 Color", "Interrupt 11h"},
      {"Videomodus aktuell:", "80x25 Color", "Interrupt 10h"},
      {"Videomodus aktuell:", "3", "Interrupt 10h"},
      {"Videomodus aktuell:", "CGA 80x25 Color", "0000h:0449h Byte"},
      {"Aktive Monitorseite:", "0", "Interrupt 10h"},
      {"Aktive Monitorseite:", "0", "0000h:0462h Byte"},
      {"Textspalten pro Seite:", "80", "0000h:044Ah Word"},
      {"Textzeilen pro Seite:", "25", "0000h:0484h Byte"},
      {"Zeichenhöhe in Pixel:", "16", "0000h:0485h Byte"},
      {"RAM auf der Grafikkarte:", "256 KB (oder mehr)", "0000h:0487h Byte"},  // 60h
      {"RAM-Größe pro Bildschirm:", "4096 Byte", "0000h:044Ch Word"},
      {"Startadresse der Seite:", "0", "0000h:044Eh Word"},
      {"Port Video-Controller:", "980", "0000h:0463h Word"},  // 3D4h
      {"Bits im Modusregister:", "00101001", "0000h:0465h Byte"},
      {"Bits im Farbenregister:", "00110000", "0000h:0466h Byte"},
  };
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(p.Text(5, i + 9, vt::Cp(rows[i].label).len), rows[i].label);
    EXPECT_EQ(ResultOf(p, i + 1), Field(rows[i].result)) << rows[i].label;
    EXPECT_EQ(p.Text(60, i + 9, vt::Cp(rows[i].source).len), rows[i].source);
  }
}

// Rows by number on one machine, after an optional change of the data area.
struct Case {
  const char* profile;
  std::map<uint32_t, uint8_t> bytes;  // stored before the page opens
  std::map<int, const char*> rows;
};

TEST(VideoPage, ModesAndFieldsOfOtherMachines) {
  const Case cases[] = {
      {"mono", {}, {{1, "80x25 Monochrom"}, {2, "80x25 Monochrom"}, {3, "7"}, {4, "Text Monochrom"},
                    {13, "948"}, {10, "64 KB"}}},
      {"xt", {}, {{2, "80x25 Color"}, {4, "CGA 80x25 Color"}, {8, "1"}, {9, "0"}}},
      {"vga-at", {{0x449, 0x13}}, {{2, "(nicht erkannt)"}, {3, "19"}, {4, "VGA-Modus"}}},
      {"vga-at", {{0x449, 0x0B}}, {{2, "(nicht erkannt)"}, {3, "11"}, {4, "EGA intern"}}},
      {"vga-at", {{0x449, 0x14}}, {{4, "(nicht erkannt)"}}},
      {"vga-at", {{0x487, 0x70}}, {{10, "512 KB"}}},
      {"vga-at", {{0x487, 0x20}}, {{10, "128 KB"}}},
      {"vga-at", {{0x462, 0x02}}, {{5, "2"}, {6, "2"}}},
      {"vga-at", {{0x484, 0xFF}}, {{8, "0"}}},
      {"vga-at", {{0x44E, 0x00}, {0x44F, 0x10}}, {{12, "4096"}}},
      {"vga-at", {{0x465, 0x09}, {0x466, 0x3F}}, {{14, "00001001"}, {15, "00111111"}}},
  };
  for (const Case& c : cases) {
    vt::Session s(c.profile);
    s.Do([&c](sim::Pc& pc) {
      for (const auto& b : c.bytes) pc.Store8(b.first, b.second);
    });
    s.Keys("d").Idle(1).Snap();
    s.Run();
    for (const auto& row : c.rows)
      EXPECT_EQ(ResultOf(s.snap(0), row.first), Field(row.second)) << c.profile << " row " << row.first;
  }
}

TEST(VideoPage, AChangeShowsOnTheNextCycleWithoutTheOldTail) {
  vt::Session s;
  s.Keys("d").Idle(1).Snap().Do([](sim::Pc& pc) { pc.Store8(0x487, 0x10); }).Idle(1).Snap();
  s.Run();
  EXPECT_EQ(ResultOf(s.snap(0), 10), Field("256 KB (oder mehr)"));
  EXPECT_EQ(ResultOf(s.snap(1), 10), Field("512 KB"));
}

TEST(VideoPage, TheFirstModeCallComesBeforeTheTrace) {
  // Interrupt 10h function 0Fh is asked twice per cycle: once before step 1
  // (rows 2 and 5), once in step 3. Each answer names the trace step that
  // was on screen when it was asked.
  vt::Session s;
  std::vector<std::string> stepsSeen;
  s.Do([&stepsSeen](sim::Pc& pc) {
    pc.HookInterrupt(0x10, [&pc, &stepsSeen, bios = pc.Vector(0x10)](Registers& r) {
      bool modeCall = r.AH() == 0x0F;
      pc.FarCall(bios, r);
      if (!modeCall) return;
      std::string step;
      for (int c = 16; c <= 17; ++c) step += static_cast<char>(pc.Read8(0xB8000 + (3 * 80 + c - 1) * 2));
      stepsSeen.push_back(step);
      r.SetAL(static_cast<uint8_t>(stepsSeen.size() % 2 ? 0x07 : 0x03));  // first call mode 7, second mode 3
      r.SetBH(static_cast<uint8_t>(stepsSeen.size() % 2 ? 5 : 6));
    });
  });
  s.Keys("d").Idle(3).Snap();
  s.Run({"/D"});
  // The first cycle's trace is covered by the frame; the third cycle's first
  // call still sees the last step of the second.
  ASSERT_GE(stepsSeen.size(), 6u);
  EXPECT_EQ(stepsSeen[4], "15");
  EXPECT_EQ(stepsSeen[5], " 3");
  const vt::Snapshot& p = s.snap(0);
  EXPECT_EQ(ResultOf(p, 2), Field("80x25 Monochrom"));  // from the first call
  EXPECT_EQ(ResultOf(p, 3), Field("3"));                // from the second
  EXPECT_EQ(ResultOf(p, 5), Field("5"));
}

}  // namespace
