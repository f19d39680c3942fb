// The BIOS probes on the simulated PC, and on BIOS answers that real
// machines give: ports the BIOS does not have, missing video functions,
// odd bytes in the data area and the ROM.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/simulated/pc.h"
#include "platform/simulated/ports.h"
#include "probes/bios.h"
#include "tests/driver/session.h"
#include "tests/driver/texts.h"

namespace {

using vt::Utf8;

// A simulated PC that the probes read directly.
class Probes : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = sim::current;
    Use("vga-at");
  }
  void TearDown() override { sim::current = previous_; }

  void Use(const std::string& profile) {
    pc_.reset(new sim::Pc(*sim::FindProfile(profile), clock_));
    sim::current = pc_.get();
  }
  sim::Pc& pc() { return *pc_; }
  // Replaces the BIOS behind an interrupt with a fixed answer.
  void Answer(uint8_t number, std::function<void(Registers&)> handler) {
    pc().HookInterrupt(number, std::move(handler));
  }
  // Moves the clock to the given point of the modem's cycle.
  void AtCycleMs(int64_t ms) {
    int64_t now = clock_.Now() / 1000 % sim::SerialPort::kCycleMs;
    int64_t step = (ms - now + sim::SerialPort::kCycleMs) % sim::SerialPort::kCycleMs;
    clock_.Advance(step * 1000);
  }

  sim::VirtualClock clock_{vt::kDefaultStart};
  std::unique_ptr<sim::Pc> pc_;
  sim::Pc* previous_ = nullptr;
};

TEST_F(Probes, PrinterStatusOfAReadyPrinterAndOfPortsTheBiosLacks) {
  EXPECT_EQ(PrinterStatus(1), 0x90);  // not busy, selected
  EXPECT_EQ(PrinterStatus(2), 0x00);  // LPT2 absent: the BIOS leaves AH = 02h
  EXPECT_EQ(PrinterStatus(4), 0x00);
  pc().ports->parallel[0].paperOut = true;
  EXPECT_EQ(PrinterStatus(1), 0xB0);
  pc().ports->parallel[0].paperOut = false;
  pc().ports->parallel[0].online = false;
  EXPECT_EQ(PrinterStatus(1), 0x80);
}

TEST_F(Probes, PrinterStatusTakesAhUnlessItIsTheFunctionNumber) {
  struct Case {
    uint16_t ax;
    uint8_t status;
  } cases[] = {{0x0200, 0x00}, {0x0255, 0x00}, {0x9000, 0x90}, {0x0300, 0x03}, {0x0000, 0x00}, {0xFF02, 0xFF}};
  for (const Case& c : cases) {
    uint16_t dx = 0xFFFF;
    Answer(0x17, [&](Registers& r) {
      dx = r.dx;
      r.ax = c.ax;
    });
    EXPECT_EQ(PrinterStatus(3), c.status) << std::hex << c.ax;
    EXPECT_EQ(dx, 2);
  }
}

TEST_F(Probes, SerialStatusTakesAxUnlessItIsTheFunctionNumber) {
  EXPECT_EQ(SerialStatus(3), 0x0000);  // COM3 absent: the BIOS returns AX = 0300h
  struct Case {
    uint16_t ax;
    uint16_t status;
  } cases[] = {{0x0300, 0x0000}, {0x6000, 0x6000}, {0x0301, 0x0301}, {0x0000, 0x0000}, {0x61B0, 0x61B0}};
  for (const Case& c : cases) {
    uint16_t dx = 0xFFFF;
    Answer(0x14, [&](Registers& r) {
      dx = r.dx;
      r.ax = c.ax;
    });
    // COM4 has no address, which does not matter to the probe.
    EXPECT_EQ(SerialStatus(4), c.status) << std::hex << c.ax;
    EXPECT_EQ(dx, 3);
  }
}

TEST_F(Probes, ModemOnCom1ChangesItsLinesWithTheClock) {
  // CTS and DSR always; two rings, a connection with incoming bytes, idle.
  struct Sample {
    int64_t ms;
    uint16_t status;
  } samples[] = {
      {500, 0x6070},    // ringing
      {1500, 0x6034},   // ring ended: trailing edge
      {1600, 0x6030},   // the change was reported once
      {2100, 0x6070},   // second ring (a rising edge is not reported)
      {4010, 0x61BC},   // carrier, ring ended, a byte waits
      {4150, 0x6080 | 0x30},  // between bytes
      {9500, 0x61B0},
      {10100, 0x6038},  // carrier lost
  };
  AtCycleMs(0);
  SerialStatus(1);
  for (const Sample& s : samples) {
    AtCycleMs(s.ms);
    EXPECT_EQ(SerialStatus(1), s.status) << s.ms;
  }
  EXPECT_EQ(SerialStatus(2), 0x6000);  // nothing plugged into COM2
}

TEST_F(Probes, PortTablesOfTheProfiles) {
  struct Case {
    const char* profile;
    uint16_t com[4], lpt[4];
  } cases[] = {
      {"vga-at", {0x3F8, 0x2F8, 0, 0}, {0x378, 0, 0, 0}},
      {"xt", {0x3F8, 0, 0, 0}, {0x378, 0, 0, 0}},
      {"mono", {0x3F8, 0x2F8, 0, 0}, {0x3BC, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Use(c.profile);
    for (uint8_t n = 1; n <= 4; ++n) {
      EXPECT_EQ(SerialPortAddress(n), c.com[n - 1]) << c.profile << " COM" << int(n);
      EXPECT_EQ(ParallelPortAddress(n), c.lpt[n - 1]) << c.profile << " LPT" << int(n);
    }
    EXPECT_EQ(PrinterStatus(1), 0x90) << c.profile;
  }
  pc().Store16(0x40A, 0x278);
  EXPECT_EQ(ParallelPortAddress(2), 0x278);  // read anew on every call
}

TEST_F(Probes, EquipmentWordFields) {
  struct Case {
    uint16_t word;
    bool diskettes;
    uint8_t drives;
    const char* initialMode;
    bool game;
    uint8_t serial, printers;
    bool coprocessor;
  } cases[] = {
      {0x0000, false, 1, "(nicht erkannt)", false, 0, 0, false},
      {0xFFFF, true, 4, "80x25 Monochrom", true, 7, 3, true},
      {0x4463, true, 2, "80x25 Color", false, 2, 1, true},
      {0x0010, false, 1, "40x25 Color", false, 0, 0, false},
      {0x0E80, false, 3, "(nicht erkannt)", false, 7, 0, false},
      {0x9240, false, 2, "(nicht erkannt)", true, 1, 2, false},
      {0x2102, false, 1, "(nicht erkannt)", false, 0, 0, true},
  };
  for (const Case& c : cases) {
    pc().Store16(0x410, c.word);
    EXPECT_EQ(EquipmentWord(), c.word);
    EXPECT_EQ(DiskettesInstalled(), c.diskettes) << std::hex << c.word;
    EXPECT_EQ(DisketteDriveCount(), c.drives) << std::hex << c.word;
    EXPECT_EQ(Utf8(InitialVideoModeName()), c.initialMode) << std::hex << c.word;
    EXPECT_EQ(GamePortInstalled(), c.game) << std::hex << c.word;
    EXPECT_EQ(SerialPortCount(), c.serial) << std::hex << c.word;
    EXPECT_EQ(PrinterCount(), c.printers) << std::hex << c.word;
    EXPECT_EQ(CoprocessorInstalled(), c.coprocessor) << std::hex << c.word;
  }
}

TEST_F(Probes, EquipmentComesFromInterrupt11h) {
  Answer(0x11, [](Registers& r) { r.ax = 0x8201; });
  EXPECT_EQ(SerialPortCount(), 1);
  EXPECT_EQ(PrinterCount(), 2);
  EXPECT_TRUE(DiskettesInstalled());
}

TEST_F(Probes, ComputerTypeByModelByte) {
  struct Case {
    uint8_t model;
    const char* name;
  } cases[] = {
      {0xFF, "IBM-PC"},     {0xFE, "PC/XT komp."},  {0xFD, "IBM-PC jr."},
      {0xFC, "PC/AT komp."}, {0xD9, "Peacock XT"},   {0x4B, "MicroMint XT"},
      {0xFB, "nicht erkannt"}, {0xF8, "nicht erkannt"}, {0x00, "nicht erkannt"},
  };
  for (const Case& c : cases) {
    pc().Store8(0xFFFFE, c.model);
    EXPECT_EQ(Utf8(Text(ComputerTypeName())), c.name) << std::hex << int(c.model);
  }
}

TEST_F(Probes, BiosDateTextNeedsEightPrintableBytes) {
  struct Case {
    const char bytes[9];
    bool recognised;
  } cases[] = {
      {"01/10/90", true},        {"01/1\x00/90", false}, {"\x1F" "1/10/90", false},
      {"01/10/9\x1F", false},    {"\x00\x00\x00\x00\x00\x00\x00\x00", false},
      {"  1992  ", true},        {"\x80\xFF\x81" "x/y/z", true},
  };
  for (const Case& c : cases) {
    pc().StoreBytes(0xFFFF5, c.bytes, 8);
    Text t = BiosDateText();
    std::string shown(reinterpret_cast<const char*>(t.ch), t.len);
    EXPECT_EQ(shown, c.recognised ? std::string(c.bytes, 8) : std::string("nicht erkannt"));
  }
}

TEST_F(Probes, VideoFieldsOfTheBiosDataArea) {
  struct RowsCase {
    uint8_t stored, rows;
  } rows[] = {{0, 1}, {24, 25}, {42, 43}, {49, 50}, {0xFE, 0xFF}, {0xFF, 0}};
  for (const RowsCase& c : rows) {
    pc().Store8(0x484, c.stored);
    EXPECT_EQ(ScreenRows(), c.rows) << int(c.stored);
  }
  struct RamCase {
    uint8_t info;
    uint16_t kb;
  } ram[] = {{0x00, 64},  {0x20, 128}, {0x40, 192}, {0x60, 256}, {0x10, 512},
             {0x70, 512}, {0x1F, 512}, {0x8F, 64},  {0xEF, 256}, {0xA0, 128}};
  for (const RamCase& c : ram) {
    pc().Store8(0x487, c.info);
    EXPECT_EQ(VideoRamSize(), c.kb) << std::hex << int(c.info);
  }
  struct MonitorCase {
    uint8_t switches;
    const char* name;
  } monitors[] = {{0xF8, "CGA-Monitor"}, {0xF9, "EGA-Monitor"}, {0xFB, "Monochrom"},
                  {0xFA, "nicht erkannt"}, {0x09, "nicht erkannt"}, {0x00, "nicht erkannt"}};
  for (const MonitorCase& c : monitors) {
    pc().Store8(0x488, c.switches);
    EXPECT_EQ(Utf8(Text(MonitorTypeName())), c.name) << std::hex << int(c.switches);
  }
  pc().StoreBytes(0x4A8, "\x00\x01\x00\xC0", 4);
  EXPECT_FALSE(EgaVgaPresent());  // only the first byte counts
  pc().Store8(0x4A8, 0x01);
  EXPECT_TRUE(EgaVgaPresent());
}

TEST_F(Probes, VideoModeNamesOfTheDataArea) {
  struct Case {
    uint8_t mode;
    const char* name;
  } cases[] = {
      {0, "CGA 40x25 Monochrom"},   {3, "CGA 80x25 Color"},       {5, "CGA 320x200 Monochrom"},
      {6, "CGA 640x200 Monochrom"}, {7, "Text Monochrom"},        {8, "PC jr. 160x200 Color"},
      {10, "PC jr. 640x200 Color"}, {11, "EGA intern"},           {12, "EGA intern"},
      {13, "EGA 320x200 Color"},    {15, "EGA 640x350 Monochrom"}, {16, "EGA 640x350 Color"},
      {17, "VGA-Modus"},            {19, "VGA-Modus"},            {20, "(nicht erkannt)"},
      {0x83, "(nicht erkannt)"},    {255, "(nicht erkannt)"},
  };
  for (const Case& c : cases) {
    pc().Store8(0x449, c.mode);
    EXPECT_EQ(BiosVideoMode(), c.mode);
    EXPECT_EQ(Utf8(VideoModeName()), c.name) << int(c.mode);
  }
}

TEST_F(Probes, CurrentVideoModeFromInterrupt10h) {
  struct Case {
    uint8_t mode;
    const char* name;
  } cases[] = {{0, "40x25 Monochrom"}, {1, "40x25 Color"},       {2, "80x25 Monochrom"},
               {3, "80x25 Color"},     {4, "320x200 Color"},     {5, "320x200 Monochrom"},
               {6, "640x200 Monochrom"}, {7, "80x25 Monochrom"}, {8, "(nicht erkannt)"},
               {0x13, "(nicht erkannt)"}};
  pc().Store8(0x462, 2);
  for (const Case& c : cases) {
    pc().Store8(0x449, c.mode);
    VideoModeAnswer a = CurrentVideoMode();
    EXPECT_EQ(Utf8(a.name), c.name) << int(c.mode);
    EXPECT_EQ(a.page, 2);
    EXPECT_EQ(CurrentVideoModeNumber(), c.mode);
  }
}

TEST_F(Probes, DisplayCombinationAndItsMissingFunction) {
  EXPECT_EQ(DisplayCombination(1), 8);
  EXPECT_EQ(DisplayCombination(2), 0);
  Answer(0x10, [](Registers& r) {
    if (r.ax != 0x1A00) return;
    r.ax = 0x001A;
    r.bx = 0x0207;
  });
  EXPECT_EQ(DisplayCombination(1), 7);
  EXPECT_EQ(DisplayCombination(0), 2);
  EXPECT_EQ(DisplayCombination(2), 2);
  // A BIOS without the function: AL is not 1Ah afterwards.
  Answer(0x10, [](Registers& r) { r.bx = 0x0808; });
  EXPECT_EQ(DisplayCombination(1), 0xFFFF);
  Answer(0x10, [](Registers& r) {
    r.ax = 0x1A1B;
    r.bx = 0x0808;
  });
  EXPECT_EQ(DisplayCombination(1), 0xFFFF);
  Use("xt");
  EXPECT_EQ(DisplayCombination(1), 0xFFFF);
  EXPECT_EQ(Utf8(Text(DisplayCombinationName(static_cast<int16_t>(DisplayCombination(1))))), "nicht erkannt");
}

TEST_F(Probes, DisplayCombinationNames) {
  struct Case {
    int16_t code;
    const char* name;
  } cases[] = {
      {0, "nicht vorhanden"},        {1, "Monochrom-Ausrüstung"},  {2, "CGA mit Farb-Monitor"},
      {3, "nicht erkannt"},          {4, "EGA mit Farb-Monitor"},  {5, "EGA mit Mono-Monitor"},
      {6, "PGS mit Farb-Monitor"},   {7, "VGA mit Mono-Monitor"},  {8, "VGA mit Farb-Monitor"},
      {9, "nicht erkannt"},          {10, "nicht erkannt"},        {11, "MCGA mit Mono-Monitor"},
      {12, "MCGA mit Farb-Monitor"}, {13, "nicht erkannt"},        {255, "nicht erkannt"},
      {-1, "nicht erkannt"},         {256, "nicht erkannt"},       {-32768, "nicht erkannt"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8(Text(DisplayCombinationName(c.code))), c.name) << c.code;
}

TEST_F(Probes, LightPenOnlyWhenAhComesBackAs01h) {
  EXPECT_FALSE(LightPenDetected());
  Answer(0x10, [](Registers& r) { r.ax = 0x0100; });
  EXPECT_TRUE(LightPenDetected());
  Answer(0x10, [](Registers&) {});  // no such function: AH stays 04h
  EXPECT_FALSE(LightPenDetected());
  Answer(0x10, [](Registers& r) { r.ax = 0x0101; });
  EXPECT_TRUE(LightPenDetected());
}

TEST_F(Probes, WhatTheProfilesShow) {
  struct Case {
    const char* profile;
    const char* type;
    const char* date;
    uint8_t mode, rows, height;
    uint16_t crtc, ramKb;
    const char* monitor;
    bool egaVga;
    uint16_t combination;
    const char* initial;
  } cases[] = {
      {"vga-at", "PC/AT komp.", "06/10/92", 3, 25, 16, 0x3D4, 256, "EGA-Monitor", true, 8, "80x25 Color"},
      {"xt", "PC/XT komp.", "11/08/82", 3, 1, 0, 0x3D4, 64, "nicht erkannt", false, 0xFFFF, "80x25 Color"},
      {"mono", "PC/AT komp.", "01/10/90", 7, 1, 0, 0x3B4, 64, "nicht erkannt", false, 0xFFFF,
       "80x25 Monochrom"},
  };
  for (const Case& c : cases) {
    Use(c.profile);
    EXPECT_EQ(Utf8(Text(ComputerTypeName())), c.type) << c.profile;
    EXPECT_EQ(Utf8(BiosDateText()), c.date) << c.profile;
    EXPECT_EQ(BiosVideoMode(), c.mode) << c.profile;
    EXPECT_EQ(CurrentVideoModeNumber(), c.mode) << c.profile;
    EXPECT_EQ(ScreenColumns(), 80) << c.profile;
    EXPECT_EQ(ScreenRows(), c.rows) << c.profile;
    EXPECT_EQ(CharacterHeight(), c.height) << c.profile;
    EXPECT_EQ(CrtControllerPort(), c.crtc) << c.profile;
    EXPECT_EQ(VideoRamSize(), c.ramKb) << c.profile;
    EXPECT_EQ(Utf8(Text(MonitorTypeName())), c.monitor) << c.profile;
    EXPECT_EQ(EgaVgaPresent(), c.egaVga) << c.profile;
    EXPECT_EQ(DisplayCombination(1), c.combination) << c.profile;
    EXPECT_EQ(Utf8(InitialVideoModeName()), c.initial) << c.profile;
    EXPECT_EQ(ActiveDisplayPage(), 0) << c.profile;
    EXPECT_EQ(ScreenBufferSize(), 4096) << c.profile;
    EXPECT_EQ(PageStartOffset(), 0) << c.profile;
    EXPECT_FALSE(LightPenDetected()) << c.profile;
  }
}

}  // namespace
