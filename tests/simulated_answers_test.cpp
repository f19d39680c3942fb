// Answers of the simulated BIOS, DOS and drivers as page P shows them, per
// machine profile: the registers that come back from one call. The DOSBox
// profile's answers are those DOSBox 0.74 gives (tests/dos compares them
// with DOSBox itself).
#include <gtest/gtest.h>

#include <string>

#include "platform/simulated/pc.h"

namespace {

const int kAny = -1;

struct Call {
  const char* profile;
  const char* what;
  uint8_t number;
  uint16_t ax, bx, dx;
  int outAx, outBx, outCx, outDx, outFlags;
};

const Call kCalls[] = {
    {"dosbox", "display combination sets all of AX", 0x10, 0x1A00, 0, 0, 0x001A, 0x0008, kAny, kAny, kAny},
    {"vga-at", "display combination sets AL only", 0x10, 0x1A00, 0, 0, 0x1A1A, 0x0008, kAny, kAny, kAny},
    {"xt", "no display combination on a CGA BIOS", 0x10, 0x1A00, 0, 0, 0x1A00, 0x0000, kAny, kAny, kAny},
    {"dosbox", "EGA information from 0487h and 0488h", 0x10, 0x1200, 0x0010, 0, 0x1200, 0x0003, 0x0009, kAny, kAny},
    {"vga-at", "EGA information, feature bits set", 0x10, 0x1200, 0x0010, 0, 0x1200, 0x0003, 0x0F09, kAny, kAny},
    {"mono", "no EGA information without an EGA BIOS", 0x10, 0x1200, 0x0010, 0, 0x1200, 0x0010, 0x0000, kAny, kAny},
    {"dosbox", "printer status without a printer port", 0x17, 0x0200, 0, 0, 0x0000, kAny, kAny, kAny, kAny},
    {"dosbox", "a character times out", 0x17, 0x0041, 0, 0, 0x0141, kAny, kAny, kAny, kAny},
    {"vga-at", "no LPT2 in the port table: AH as passed", 0x17, 0x0200, 0, 1, 0x0200, kAny, kAny, kAny, kAny},
    {"dosbox", "EMS page frame", 0x67, 0x4100, 0, 0, 0x0000, 0xE000, kAny, kAny, kAny},
    {"vga-at", "EMS page frame", 0x67, 0x4100, 0, 0, 0x0000, 0xD000, kAny, kAny, kAny},
    {"dosbox", "EMS pages", 0x67, 0x4200, 0, 0, 0x0000, 0x03B4, kAny, 0x0400, kAny},
    {"dosbox", "EMS 4.0", 0x67, 0x4600, 0, 0, 0x0040, kAny, kAny, kAny, kAny},
    {"dosbox", "mouse reset: three buttons", 0x33, 0x0000, 0, 0, 0xFFFF, 0x0003, kAny, kAny, kAny},
    {"dosbox", "mouse driver 8.05, PS/2", 0x33, 0x0024, 0, 0, kAny, 0x0805, 0x0400, kAny, kAny},
    {"dosbox", "no drive A:", 0x21, 0x4408, 0x0001, 0, 0x000F, kAny, kAny, kAny, 0x7203},
    {"dosbox", "C: is fixed", 0x21, 0x4408, 0x0003, 0, 0x0001, kAny, kAny, kAny, 0x7202},
    {"dosbox", "26 drive letters", 0x21, 0x0E02, 0, 0x0002, 0x0E1A, kAny, kAny, kAny, kAny},
    {"dosbox", "DOS 5.00 by Microsoft", 0x21, 0x3000, 0, 0, 0x0005, 0xFF00, 0x0000, kAny, kAny},
    {"dosbox", "boot drive C:", 0x21, 0x3305, 0, 0, kAny, kAny, kAny, 0x0003, kAny},
    {"dosbox", "equipment word", 0x11, 0x0000, 0, 0, 0xD426, kAny, kAny, kAny, 0x7202},
    {"vga-at", "the flags of a 386 in real mode", 0x11, 0x0000, 0, 0, 0x4467, kAny, kAny, kAny, 0x0202},
    {"xt", "an 8088 reads flag bits 12-15 as 1", 0x11, 0x0000, 0, 0, 0x4261, kAny, kAny, kAny, 0xF202},
    {"dosbox", "no extended memory left beside XMS", 0x15, 0x8800, 0, 0, 0x0000, kAny, kAny, kAny, 0x7202},
    {"vga-at", "HIMEM leaves no extended memory to 88h", 0x15, 0x8800, 0, 0, 0x0000, kAny, kAny, kAny, 0x0202},
    {"ega-286", "without XMS 88h gives what CMOS holds", 0x15, 0x8800, 0, 0, 0x0180, kAny, kAny, kAny, 0x0202},
    {"xt", "no function 88h on an XT BIOS", 0x15, 0x8800, 0, 0, 0x8600, kAny, kAny, kAny, 0xF203},
    {"xt", "no function 86h on an XT BIOS", 0x15, 0x8600, 0, 0, 0x8600, kAny, kAny, kAny, 0xF203},
    {"xt", "no extended shift state on an XT BIOS", 0x16, 0x1200, 0, 0, 0x1200, kAny, kAny, kAny, 0xF202},
    {"ega-286", "no function 11h before the enhanced keyboard", 0x16, 0x1100, 0, 0, 0x1100, kAny, kAny, kAny, 0x0202},
    {"ega-286", "no function 12h before the enhanced keyboard", 0x16, 0x1200, 0, 0, 0x1200, kAny, kAny, kAny, 0x0202},
    {"vga-486", "function 11h with an empty buffer sets the zero flag", 0x16, 0x1100, 0, 0, 0x1100, kAny, kAny, kAny, 0x0242},
    {"ega-286", "no display combination on an EGA BIOS", 0x10, 0x1A00, 0, 0, 0x1A00, 0x0000, kAny, kAny, kAny},
    {"vga-486", "EMS page frame above the VGA ROM", 0x67, 0x4100, 0, 0, 0x0000, 0xE000, kAny, kAny, kAny},
    {"vga-486", "a 486 DX counts its coprocessor; PS/2 mouse, game port", 0x11, 0x0000, 0, 0, 0x5467, kAny, kAny, kAny, kAny},
    {"ega-286", "equipment word of the 286", 0x11, 0x0000, 0, 0, 0x4261, kAny, kAny, kAny, kAny},
};

TEST(SimulatedAnswers, CallsComeBackAsTheMachineGivesThem) {
  for (const Call& c : kCalls) {
    sim::VirtualClock clock({1994, 12, 5, 9, 5, 3, 0});
    sim::Pc pc(*sim::FindProfile(c.profile), clock);
    Registers r = ZeroRegisters();
    r.ax = c.ax;
    r.bx = c.bx;
    r.dx = c.dx;
    r.flags = 0x0CD5;  // the record's flags are not loaded
    pc.Interrupt(c.number, r);
    std::string what = std::string(c.profile) + ": " + c.what;
    const struct {
      int expected;
      uint16_t got;
      const char* name;
    } outs[] = {{c.outAx, r.ax, "AX"}, {c.outBx, r.bx, "BX"}, {c.outCx, r.cx, "CX"},
                {c.outDx, r.dx, "DX"}, {c.outFlags, r.flags, "Flags"}};
    for (const auto& o : outs)
      if (o.expected != kAny) {
        EXPECT_EQ(o.got, o.expected) << what << ", " << o.name;
      }
  }
}

TEST(SimulatedAnswers, XmsEntryPointGivesTheDriversVersion) {
  struct Case {
    const char* profile;
    uint16_t version, revision, hma;
  } cases[] = {{"dosbox", 0x0300, 0x0301, 0}, {"vga-at", 0x0300, 0x0350, 1}};
  for (const Case& k : cases) {
    sim::VirtualClock clock({1994, 12, 5, 9, 5, 3, 0});
    sim::Pc pc(*sim::FindProfile(k.profile), clock);
    Registers r = ZeroRegisters();
    r.ax = 0x4310;
    pc.Interrupt(0x2F, r);
    ASSERT_NE(r.es, 0) << k.profile;
    FarAddress entry = {r.es, r.bx};
    EXPECT_EQ(pc.Read8(sim::Pc::Linear(entry.segment, entry.offset)), 0xCB) << k.profile;  // RETF
    r = ZeroRegisters();
    pc.FarCall(entry, r);
    EXPECT_EQ(r.ax, k.version) << k.profile;
    EXPECT_EQ(r.bx, k.revision) << k.profile;
    EXPECT_EQ(r.dx, k.hma) << k.profile;
    r = ZeroRegisters();
    r.ax = 0x0800;
    pc.FarCall(entry, r);
    EXPECT_EQ(r.ax, 0) << k.profile;
    EXPECT_EQ(r.BL(), 0x80) << k.profile;  // not implemented
  }
  sim::VirtualClock clock({1994, 12, 5, 9, 5, 3, 0});
  sim::Pc xt(*sim::FindProfile("xt"), clock);
  Registers r = ZeroRegisters();
  r.ax = 0x4310;
  xt.Interrupt(0x2F, r);
  EXPECT_EQ(r.ax, 0x4310);  // no XMS driver answers
  EXPECT_EQ(r.es, 0);
}

TEST(SimulatedAnswers, MouseResetPutsThePointerInTheMiddle) {
  sim::VirtualClock clock({1994, 12, 5, 9, 5, 3, 0});
  sim::Pc pc(*sim::FindProfile("dosbox"), clock);
  pc.mouse.x = 8;
  pc.mouse.y = 16;
  Registers r = ZeroRegisters();
  pc.Interrupt(0x33, r);
  r = ZeroRegisters();
  r.ax = 0x0003;
  pc.Interrupt(0x33, r);
  EXPECT_EQ(r.cx, 320);
  EXPECT_EQ(r.dx, 100);
}

TEST(SimulatedAnswers, KeyboardAndDriveStateAtStart) {
  struct Case {
    const char* profile;
    uint8_t flags1, leds, listDrives;
  } cases[] = {{"dosbox", 0x00, 0x10, 0}, {"vga-at", 0x20, 0x02, 4}, {"mono", 0x20, 0x02, 3}, {"ega-286", 0x00, 0x10, 3}, {"xt", 0x00, 0x00, 3}};
  for (const Case& k : cases) {
    sim::VirtualClock clock({1994, 12, 5, 9, 5, 3, 0});
    sim::Pc pc(*sim::FindProfile(k.profile), clock);
    EXPECT_EQ(pc.Read8(0x417), k.flags1) << k.profile;
    EXPECT_EQ(pc.Read8(0x497), k.leds) << k.profile;
    Registers r = ZeroRegisters();
    r.ax = 0x5200;
    pc.Interrupt(0x21, r);
    uint16_t offset = pc.profile().dos.major * 100 + pc.profile().dos.minor <= 300 ? 0x10 : 0x20;
    EXPECT_EQ(pc.Read8(sim::Pc::Linear(r.es, static_cast<uint16_t>(r.bx + offset))), k.listDrives) << k.profile;
  }
}

}  // namespace

namespace {

// Function 3800h fills the record of the profile's country, as much of it
// as that DOS writes: DOSBox writes 24 bytes, MS-DOS all 34.
TEST(SimulatedAnswers, CountryRecordOfTheProfilesCountry) {
  struct Case {
    const char* profile;
    uint16_t country;
    std::string start;  // date format word, currency, thousands, decimal, date, time separators
    uint8_t timeFormat;
    char list;
    size_t written;
  } cases[] = {
      {"dosbox", 1, std::string("\0\0$\0\0\0\0,\0.\0-\0:\0", 15), 0, ',', 24},
      {"vga-at", 49, std::string("\1\0DM\0\0\0.\0,\0.\0:\0", 15), 1, ';', 34},
  };
  for (const Case& k : cases) {
    sim::VirtualClock clock({1994, 12, 5, 9, 5, 3, 0});
    sim::Pc pc(*sim::FindProfile(k.profile), clock);
    const uint32_t at = 0x7000;
    for (uint32_t i = 0; i < 34; ++i) pc.Write8(at + i, 0xEE);
    Registers r = ZeroRegisters();
    r.ax = 0x3800;
    r.ds = 0x0700;
    pc.Interrupt(0x21, r);
    EXPECT_EQ(r.bx, k.country) << k.profile;
    std::string start;
    for (uint32_t i = 0; i < k.start.size(); ++i) start += static_cast<char>(pc.Read8(at + i));
    EXPECT_EQ(start, k.start) << k.profile;
    EXPECT_EQ(pc.Read8(at + 0x11), k.timeFormat) << k.profile;
    EXPECT_EQ(pc.Read8(at + 0x16), k.list) << k.profile;
    EXPECT_EQ(pc.Read8(at + k.written - 1), 0x00) << k.profile;
    if (k.written < 34) {
      EXPECT_EQ(pc.Read8(at + k.written), 0xEE) << k.profile;  // left as it was
    }
  }
}

// DOS function 0Bh: MS-DOS asks the keyboard BIOS, a poll of its own;
// DOSBox's DOS looks at the buffer without one.
TEST(SimulatedAnswers, InputStatusIsAKeyboardPollUnderMsDosOnly) {
  for (const char* profile : {"vga-at", "dosbox"}) {
    sim::VirtualClock clock({1994, 12, 5, 9, 5, 3, 0});
    sim::Pc pc(*sim::FindProfile(profile), clock);
    int idles = 0;
    pc.onIdle = [&idles](sim::IdleKind) { ++idles; };
    Registers r = ZeroRegisters();
    r.ax = 0x0B00;
    pc.Interrupt(0x21, r);
    EXPECT_EQ(r.AL(), 0x00) << profile;
    EXPECT_EQ(idles, std::string(profile) == "vga-at" ? 1 : 0) << profile;
    EXPECT_EQ(pc.keyPolls, std::string(profile) == "vga-at" ? 1u : 0u) << profile;
    pc.PushKey(0x1E61);
    pc.Interrupt(0x21, r);
    EXPECT_EQ(r.AL(), 0xFF) << profile;
  }
}

}  // namespace

namespace {

// Found by fuzz_machine: with a column count of FFFFh in the data area,
// function 09h's cells ran through the whole megabyte (vectors, DOS, ROM
// pages alike). The BIOS reckons offsets in 16 bits: the cells stay in the
// video segment.
TEST(SimulatedAnswers, WrittenCellsStayInTheVideoSegmentWhateverTheColumnCount) {
  for (const char* profile : {"vga-at", "mono"}) {
    sim::VirtualClock clock({1994, 12, 5, 9, 5, 3, 0});
    sim::Pc pc(*sim::FindProfile(profile), clock);
    std::vector<uint8_t> before;
    for (uint32_t a = 0; a < 0x100000; ++a) before.push_back(pc.Read8(a));
    pc.Write16(0x44A, 0xFFFF);
    pc.Write16(0x450, 0x1805);  // row 24, column 5
    Registers r = ZeroRegisters();
    r.ax = 0x0923;
    r.bx = 0x004E;
    r.cx = 0xFFFF;
    pc.Interrupt(0x10, r);
    uint32_t video = sim::Pc::Linear(pc.VideoSegment(), 0);
    size_t changedOutside = 0, changedInside = 0;
    for (uint32_t a = 0; a < 0x100000; ++a) {
      if (a == 0x44A || a == 0x44B || a == 0x450 || a == 0x451 || pc.Read8(a) == before[a]) continue;
      if (a - video < 0x10000) ++changedInside;
      else ++changedOutside;
    }
    EXPECT_EQ(changedOutside, 0u) << profile;
    EXPECT_GT(changedInside, 0u) << profile;
  }
}

}  // namespace

namespace {

// Interrupt 1Ah: the tick count on every machine, the clock chip's time and
// date in BCD on an AT only.
TEST(SimulatedAnswers, TimeOfDayFromTheTickCountAndTheClockChip) {
  struct Case {
    const char* profile;
    uint16_t ax;
    int cx, dx;  // -1: as passed in
  } cases[] = {
      // 09:05:03 is 32 703 seconds after midnight: 595 407 ticks = 0009h:15CFh.
      {"vga-at", 0x0000, 0x0009, 0x15CF},
      // The XT's DOS counts from midnight of 1.1.1980, 40 seconds ago: 728 ticks.
      {"xt", 0x0000, 0x0000, 0x02D8},
      {"vga-at", 0x0200, 0x0905, 0x0300},
      {"vga-at", 0x0400, 0x1994, 0x1205},
      {"xt", 0x0200, -1, -1},     // no clock chip
      {"dosbox", 0x0300, -1, -1},  // setting the clock is not offered
  };
  for (const Case& k : cases) {
    sim::VirtualClock clock({1994, 12, 5, 9, 5, 3, 0});
    sim::Pc pc(*sim::FindProfile(k.profile), clock);
    Registers r = ZeroRegisters();
    r.ax = k.ax;
    r.cx = 0x1111;
    r.dx = 0x2222;
    pc.Interrupt(0x1A, r);
    EXPECT_EQ(r.cx, k.cx < 0 ? 0x1111 : k.cx) << k.profile << " " << std::hex << k.ax;
    EXPECT_EQ(r.dx, k.dx < 0 ? 0x2222 : k.dx) << k.profile << " " << std::hex << k.ax;
  }
}

TEST(SimulatedAnswers, TheTickCallTakesTheMidnightFlag) {
  sim::VirtualClock clock({1994, 12, 5, 23, 59, 59, 900000});
  sim::Pc pc(*sim::FindProfile("vga-at"), clock);
  Registers r = ZeroRegisters();
  pc.Interrupt(0x1A, r);
  EXPECT_EQ(r.AL(), 0);
  clock.Advance(200000);  // past midnight
  r = ZeroRegisters();
  pc.Interrupt(0x1A, r);
  EXPECT_EQ(r.AL(), 1);
  EXPECT_EQ(r.cx, 0);
  r = ZeroRegisters();
  pc.Interrupt(0x1A, r);
  EXPECT_EQ(r.AL(), 0);  // cleared by the call before
}

// Function 12h with left Ctrl and SysReq held: IBM's BIOS gives the sides
// (left Ctrl bit 8, SysReq bit 15), DOSBox 0.74 byte 0418h as it stands.
TEST(SimulatedAnswers, ExtendedShiftStateAsEachBiosFormsIt) {
  struct Case {
    const char* profile;
    uint16_t ax;
  } cases[] = {{"vga-at", 0x8124}, {"vga-486", 0x8124}, {"dosbox", 0x0524}};
  for (const Case& k : cases) {
    sim::VirtualClock clock({1994, 12, 5, 9, 5, 3, 0});
    sim::Pc pc(*sim::FindProfile(k.profile), clock);
    pc.Write8(0x417, 0x24);  // Num Lock, Ctrl
    pc.Write8(0x418, 0x05);  // left Ctrl, SysReq
    Registers r = ZeroRegisters();
    r.ax = 0x1200;
    pc.Interrupt(0x16, r);
    EXPECT_EQ(r.ax, k.ax) << k.profile;
  }
}

}  // namespace
