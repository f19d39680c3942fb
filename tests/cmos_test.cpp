// The CMOS probes, the simulated chip behind ports 70h/71h, and page B.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "frame/state.h"
#include "probes/cmos.h"
#include "tests/driver/session.h"
#include "tests/driver/texts.h"

namespace {

using vt::Utf8;

// A chip of fixed registers that records which registers were selected; it
// stands on an XT, which has no CMOS of its own.
struct FakeCmos {
  explicit FakeCmos(std::map<uint8_t, uint8_t> regs, uint8_t others = 0x00)
      : clock({1994, 12, 5, 9, 5, 3, 0}), pc(*sim::FindProfile("xt"), clock), use(pc) {
    pc.ServePort(0x70, nullptr, [this](uint8_t v) { index = v; reads.push_back(v); });
    pc.ServePort(0x71, [this, regs, others]() {
      auto it = regs.find(index);
      return it == regs.end() ? others : it->second;
    });
  }
  sim::VirtualClock clock;
  sim::Pc pc;
  vt::UseMachine use;
  uint8_t index = 0xFF;
  std::vector<uint8_t> reads;
};

using Order = std::vector<uint8_t>;

TEST(CmosProbes, ClockTextsAreTheRegistersHexDigitsInTheirReadOrder) {
  FakeCmos c({{0x04, 0x09}, {0x02, 0x05}, {0x00, 0x30}, {0x07, 0x31}, {0x08, 0x12}, {0x09, 0x99}});
  EXPECT_EQ(Utf8(CmosTimeText()), "09:05:30");
  EXPECT_EQ(c.reads, (Order{0x04, 0x02, 0x00}));
  c.reads.clear();
  EXPECT_EQ(Utf8(CmosDateText()), "31.12.99");
  EXPECT_EQ(c.reads, (Order{0x07, 0x08, 0x09}));

  // A clock kept in binary is not converted: 17 hours read as 11.
  FakeCmos b({{0x04, 17}, {0x02, 59}, {0x00, 0x0A}});
  EXPECT_EQ(Utf8(CmosTimeText()), "11:3B:0A");
}

TEST(CmosProbes, DisketteTypes) {
  struct Case { uint8_t reg10; const char* a; const char* b; } cases[] = {
      {0x24, "5.25\", 1.2 MB", "3.5\", 1.44 MB"},
      {0x13, "5.25\", 360 KB", "3.5\", 720 KB"},
      {0x00, "(nicht eingetragen)", "(nicht eingetragen)"},
      {0x50, "(Typ unbekannt)", "(nicht eingetragen)"},
      {0x45, "3.5\", 1.44 MB", "(Typ unbekannt)"},
      {0xFF, "(Typ unbekannt)", "(Typ unbekannt)"},
  };
  for (const Case& k : cases) {
    FakeCmos c({{0x10, k.reg10}});
    EXPECT_EQ(Utf8(DisketteTypeA()), k.a) << int(k.reg10);
    EXPECT_EQ(Utf8(DisketteTypeB()), k.b) << int(k.reg10);
    EXPECT_EQ(c.reads, (Order{0x10, 0x10}));
  }
  EXPECT_EQ(Utf8(DisketteTypeName(1)).size(), 13u);
  EXPECT_EQ(Utf8(DisketteTypeName(3)).size(), 12u);
}

TEST(CmosProbes, HardDiskTypesTakeTheExtendedRegisterOnlyForNibbleF) {
  struct Case { uint8_t reg12; int type1, type2; Order reads; } cases[] = {
      {0xF0, 47, 0, {0x12, 0x19, 0x12}},
      {0x20, 2, 0, {0x12, 0x12}},
      {0x0F, 0, 48, {0x12, 0x12, 0x1A}},
      {0xFF, 47, 48, {0x12, 0x19, 0x12, 0x1A}},
  };
  for (const Case& k : cases) {
    FakeCmos c({{0x12, k.reg12}, {0x19, 0x2F}, {0x1A, 0x30}});
    EXPECT_EQ(HardDiskType1(), k.type1) << int(k.reg12);
    EXPECT_EQ(HardDiskType2(), k.type2) << int(k.reg12);
    EXPECT_EQ(c.reads, k.reads) << int(k.reg12);
  }
}

TEST(CmosProbes, MemorySizesReadTheHighByteFirst) {
  FakeCmos c({{0x15, 0x80}, {0x16, 0x02}, {0x17, 0x00}, {0x18, 0x04}});
  EXPECT_EQ(CmosBaseMemory(), 640);
  EXPECT_EQ(c.reads, (Order{0x16, 0x15}));
  c.reads.clear();
  EXPECT_EQ(CmosExtendedMemory(), 1024);
  EXPECT_EQ(c.reads, (Order{0x18, 0x17}));
}

TEST(CmosProbes, ExtendedMemoryIsTheRegistersValueUnrounded) {
  for (uint16_t kb : {1024, 384, 0, 3071, 15360}) {
    FakeCmos c({{0x17, static_cast<uint8_t>(kb)}, {0x18, static_cast<uint8_t>(kb >> 8)}});
    EXPECT_EQ(CmosExtendedMemory(), kb);
  }
}

TEST(CmosProbes, StatusBytesAndTheirRegisters) {
  FakeCmos c({{0x0A, 0x26}, {0x0B, 0x02}, {0x0C, 0x50}, {0x0D, 0x80},
              {0x0E, 0x01}, {0x0F, 0x0A}, {0x14, 0x43}});
  EXPECT_EQ(CmosStatusRegister(1), 0x26);
  EXPECT_EQ(CmosStatusRegister(2), 0x02);
  EXPECT_EQ(CmosStatusRegister(3), 0x50);
  EXPECT_EQ(CmosStatusRegister(4), 0x80);
  EXPECT_EQ(CmosDiagnosticStatus(), 0x01);
  EXPECT_EQ(CmosShutdownStatus(), 0x0A);
  EXPECT_EQ(CmosEquipmentByte(), 0x43);
  EXPECT_EQ(c.reads, (Order{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x14}));
}

TEST(CmosProbes, ADataPortReadingFFIsShownAsItStands) {
  FakeCmos c({}, 0xFF);
  EXPECT_EQ(Utf8(CmosTimeText()), "FF:FF:FF");
  EXPECT_EQ(Utf8(CmosDateText()), "FF.FF.FF");
  EXPECT_EQ(Utf8(DisketteTypeA()), "(Typ unbekannt)");
  EXPECT_EQ(HardDiskType1(), 255);
  EXPECT_EQ(CmosEquipmentByte(), 255);
}

// --- page B on the simulated machines ---

// The result of table row i (screen row i + 8) up to the source column.
std::string ResultOf(const vt::Snapshot& s, int row) { return s.Text(35, row + 8, 25); }

// A text followed by blanks up to width characters.
std::string Field(const std::string& utf8, int width) {
  return utf8 + std::string(width - vt::Cp(utf8).len, ' ');
}

sim::Profile VgaAtWith(void (*change)(sim::CmosProfile&)) {
  sim::Profile p = *sim::FindProfile("vga-at");
  change(p.cmos);
  return p;
}

TEST(CmosPage, RowsOfTheVgaAt) {
  vt::Session s("vga-at", {1999, 12, 31, 9, 5, 30, 0});
  s.Keys("b").Idle(1).Snap().Keys("h").Idle(2).Snap();
  s.Run();
  const vt::Snapshot& p = s.snap(0);
  EXPECT_EQ(p.Text(30, 5, 21), "C M O S  -  S E T U P") << p.Dump();
  EXPECT_EQ(p.Text(5, 7, 22), "Erklärung / Bedeutung:");
  EXPECT_EQ(p.Text(36, 25, 8), "<Escape>");
  struct Row { const char* label; const char* result; const char* source; } rows[] = {
      {"CMOS-Datum:", "31.12.99", "CMOS-Bytes 07h-09h"},
      {"CMOS-Uhrzeit:", "09:05:30", "CMOS-Bytes 0/2/4"},
      {"Geräte-Byte:", "67", "CMOS-Byte  14h"},
      {"Typ Laufwerk A:", "5.25\", 1.2 MB", "CMOS-Byte  10h"},
      {"Typ Laufwerk B:", "3.5\", 1.44 MB", "CMOS-Byte  10h"},
      {"Typ Harddisk 1:", "47", "CMOS-Bytes 12h/19h"},
      {"Typ Harddisk 2:", "0", "CMOS-Bytes 12h/1Ah"},
      {"Standard-Speicher:", "640 KB", "CMOS-Bytes 15h/16h"},
      {"Erweiterungs-Speicher:", "7168 KB", "CMOS-Bytes 17h/18h"},
      {"Register-Status 1:", "38", "CMOS-Byte  0Ah"},
      {"Register-Status 2:", "2", "CMOS-Byte  0Bh"},
      {"Register-Status 3:", "80", "CMOS-Byte  0Ch"},  // gathered since the start
      {"Register-Status 4:", "128", "CMOS-Byte  0Dh"},
      {"Diagnose-Status:", "0", "CMOS-Byte  0Eh"},
      {"Shutdown-Status:", "0", "CMOS-Byte  0Fh"},
  };
  for (const vt::Snapshot* shot : {&s.snap(0), &s.snap(1)}) {  // after H still decimal
    for (int i = 0; i < 15; ++i) {
      EXPECT_EQ(shot->Text(5, i + 9, 30), Field(rows[i].label, 30)) << shot->Dump();
      // By the second shot the clock has moved on and the chip has raised its flags.
      if (shot == &s.snap(0) || (i != 1 && i != 11)) {
        EXPECT_EQ(ResultOf(*shot, i + 1), Field(rows[i].result, 25));
      }
      EXPECT_EQ(shot->Text(60, i + 9, 18), Field(rows[i].source, 18));
    }
  }
  EXPECT_EQ(DisplayBase, 'h');
}

TEST(CmosPage, SetupsOfOtherMachines) {
  struct Case { sim::Profile profile; int row; const char* result; } cases[] = {
      {*sim::FindProfile("mono"), 5, "5.25\", 360 KB"},
      {*sim::FindProfile("mono"), 6, "2"},
      {*sim::FindProfile("mono"), 9, "384 KB"},
      {VgaAtWith([](sim::CmosProfile& c) { c.extendedMemoryKb = 1024; }), 9, "1024 KB"},
      {VgaAtWith([](sim::CmosProfile& c) { c.extendedMemoryKb = 0; }), 9, "0 KB"},
      {VgaAtWith([](sim::CmosProfile& c) { c.diskettes = 0x00; }), 4, "(nicht eingetragen)"},
      {VgaAtWith([](sim::CmosProfile& c) { c.diskettes = 0x06; }), 5, "(Typ unbekannt)"},
      {VgaAtWith([](sim::CmosProfile& c) { c.statusA = 0xA6; }), 10, "166"},
      {VgaAtWith([](sim::CmosProfile& c) { c.statusB = 0x06; }), 2, "11:00:00"},  // binary clock
      {VgaAtWith([](sim::CmosProfile& c) { c.statusB = 0x00; }), 2, "85:00:00"},  // 5 pm, 12-hour
  };
  for (const Case& k : cases) {
    vt::Session s(k.profile, {1994, 12, 5, 17, 0, 0, 0});
    s.Keys("b").Idle(1).Snap();
    s.Run();
    EXPECT_EQ(ResultOf(s.snap(0), k.row), Field(k.result, 25)) << k.profile.name << " row " << k.row << "\n" << s.snap(0).Dump();
  }
}

TEST(CmosPage, SecondsAdvanceTwiceASecondUnderTheVirtualClock) {
  vt::Session s("vga-at", {1994, 12, 5, 9, 5, 30, 0});
  s.Keys("b");
  for (int i = 0; i < 8; ++i) s.Idle(1).Snap();
  s.Run();
  std::vector<std::string> seconds;
  for (const vt::Snapshot& shot : s.snaps()) seconds.push_back(shot.Text(35, 10, 8));
  EXPECT_EQ(seconds, (std::vector<std::string>{"09:05:30", "09:05:30", "09:05:31", "09:05:31", "09:05:32",
                                               "09:05:32", "09:05:33", "09:05:33"}));
}

// Status register 3 (0Ch) shows the flags the chip raised since the last
// read: the periodic flag after 1/1024 s at rate 6, the update flag after
// each second boundary, the request flag for an enabled one; reading clears.
// The first read finds what gathered since the machine started.
TEST(CmosPage, StatusRegister3ShowsTheFlagsRaisedSinceItsLastRead) {
  struct Case {
    const char* what;
    void (*change)(sim::CmosProfile&);
    std::vector<std::string> cycles;
  } cases[] = {
      {"rate 6", [](sim::CmosProfile&) {}, {"80", "64", "80", "64", "80"}},
      {"no periodic rate", [](sim::CmosProfile& c) { c.statusA = 0x20; }, {"16", "0", "16", "0", "16"}},
      {"update interrupt on", [](sim::CmosProfile& c) { c.statusB = 0x12; }, {"208", "64", "208", "64", "208"}},
      {"clock halted", [](sim::CmosProfile& c) { c.statusB = 0x82; }, {"64", "64", "64", "64", "64"}},
      {"flags from power-on", [](sim::CmosProfile& c) { c.statusC = 0x20; }, {"112", "64", "80", "64", "80"}},
  };
  for (const Case& k : cases) {
    vt::Session s(VgaAtWith(k.change), {1994, 12, 5, 9, 5, 30, 0});
    s.Keys("b");
    for (size_t i = 0; i < k.cycles.size(); ++i) s.Idle(1).Snap();
    s.Run();
    for (size_t i = 0; i < k.cycles.size(); ++i)
      EXPECT_EQ(ResultOf(s.snap(i), 12), Field(k.cycles[i], 25)) << k.what << ", cycle " << i << "\n" << s.snap(i).Dump();
  }
}

TEST(CmosPage, TraceStepsComeOnTopOfTheHalfSecondWait) {
  vt::Session s("vga-at", {1994, 12, 5, 9, 5, 30, 0});
  s.Keys("b").Idle(1).Snap().Idle(1).Snap();
  s.Run({"/D"});
  // 15 steps of 100 ms and the wait of 500 ms: two seconds per cycle.
  EXPECT_EQ(s.snap(1).Text(4, 4, 14), "Teststatus: 15");  // the first frame covers it
  EXPECT_EQ(s.snap(0).Text(35, 10, 8), "09:05:30");
  EXPECT_EQ(s.snap(1).Text(35, 10, 8), "09:05:32");
}

TEST(CmosPage, AShorterValueLeavesNoDigitsOfTheLastOne) {
  // Register A rewritten while the page is open: three digits to two, two to one.
  struct Case { uint8_t before, after; const char* shown[2]; } cases[] = {
      {0xA6, 0x26, {"166", "38"}},
      {0x10, 0x06, {"16", "6"}},
  };
  for (const Case& k : cases) {
    static uint8_t after;
    after = k.after;
    sim::Profile p = *sim::FindProfile("vga-at");
    p.cmos.statusA = k.before;
    vt::Session s(p);
    s.Keys("b").Idle(1).Snap();
    s.Do([](sim::Pc& pc) { pc.Out(0x70, 0x0A); pc.Out(0x71, after); }).Idle(1).Snap();
    s.Run();
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(ResultOf(s.snap(i), 10), Field(k.shown[i], 25)) << k.shown[i] << "\n" << s.snap(i).Dump();
      // The blanks over the old digits in the attribute of the row's text.
      EXPECT_EQ(s.snap(i).AttrOf(35, 18, 21), s.snap(i).Attr(5, 18)) << k.shown[i];
    }
  }
}

TEST(CmosPage, RefusedOnTheXt) {
  vt::Session menu("xt");
  menu.Idle(2).Snap();
  menu.Run();
  vt::Session s("xt");
  s.Keys("b").Idle(2).Snap().Keys(" ").Idle(1).Snap();
  s.Run();
  for (int row = 5; row <= 25; ++row) EXPECT_EQ(s.snap(0).Row(row), menu.snap(0).Row(row)) << s.snap(0).Dump();
  EXPECT_EQ(PCode, ' ');
  EXPECT_EQ(s.snap(1).Trimmed(24), "                               --- <Escape> ---");  // the menu still takes keys
}

}  // namespace
