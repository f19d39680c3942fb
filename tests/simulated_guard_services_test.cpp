// The simulated PC's answers that page P's guard relies on: the current PSP
// (50h, 51h, 62h), resizing a memory block (4Ah), and the video BIOS's mode
// set and page select (10h 00h, 05h).
#include <gtest/gtest.h>

#include "tests/driver/session.h"

namespace {

struct Machine {
  sim::VirtualClock clock{vt::kDefaultStart};
  sim::Pc pc;
  explicit Machine(const char* profile = "vga-at") : pc(*sim::FindProfile(profile), clock) {}
  Registers Call(uint8_t number, uint16_t ax, uint16_t bx = 0, uint16_t es = 0) {
    Registers r = ZeroRegisters();
    r.ax = ax;
    r.bx = bx;
    r.es = es;
    pc.Interrupt(number, r);
    return r;
  }
  uint16_t Psp() { return Call(0x21, 0x5100).bx; }
};

TEST(SimulatedGuardServices, TheCurrentPspIsSetAndRead) {
  Machine m;
  uint16_t velkor = m.Psp();
  EXPECT_EQ(m.pc.Read16(sim::Pc::Linear(velkor, 0)), 0x20CD);  // a PSP begins with INT 20h
  EXPECT_EQ(m.Call(0x21, 0x6200).bx, velkor);
  m.Call(0x21, 0x5000, 0x1234);
  EXPECT_EQ(m.Psp(), 0x1234);
  EXPECT_EQ(m.Call(0x21, 0x6200).bx, 0x1234);
  Machine dos3("xt");  // DOS 3.30: 62h is there too
  EXPECT_EQ(dos3.Call(0x21, 0x6200).bx, dos3.Psp());
}

TEST(SimulatedGuardServices, ABlockShrinksGrowsIntoFreeMemoryAndReportsWhatFits) {
  Machine m;
  uint16_t psp = m.Psp();
  uint16_t size = m.pc.Read16(sim::Pc::Linear(psp - 1, 3));
  Registers r = m.Call(0x21, 0x4A00, static_cast<uint16_t>(size - 0x100), psp);
  EXPECT_FALSE(r.Carry());
  EXPECT_EQ(m.pc.Read16(sim::Pc::Linear(psp - 1, 3)), size - 0x100);
  uint32_t freed = sim::Pc::Linear(static_cast<uint16_t>(psp + size - 0x100), 0);
  EXPECT_EQ(m.pc.Read8(freed), 'M');
  EXPECT_EQ(m.pc.Read16(freed + 1), 0);       // free
  EXPECT_EQ(m.pc.Read16(freed + 3), 0x100 - 1);
  r = m.Call(0x21, 0x4A00, size, psp);        // back into the free block after it
  EXPECT_FALSE(r.Carry());
  EXPECT_EQ(m.pc.Read16(sim::Pc::Linear(psp - 1, 3)), size);
  r = m.Call(0x21, 0x4A00, 0xFFFF, psp);      // more than there is
  EXPECT_TRUE(r.Carry());
  EXPECT_EQ(r.ax, 8);
  EXPECT_GT(r.bx, size);                      // the block and the free memory after it
  EXPECT_EQ(m.pc.Read16(sim::Pc::Linear(psp - 1, 3)), size);
  r = m.Call(0x21, 0x4A00, 0x10, 0x7000);     // no control block there
  EXPECT_TRUE(r.Carry());
  EXPECT_EQ(r.ax, 9);
}

TEST(SimulatedGuardServices, TheModeSetTellsTheDataAreaAndClearsTheScreen) {
  struct Case {
    uint8_t al;
    uint8_t mode;
    uint16_t columns;
    bool cleared;
  } cases[] = {{0x13, 0x13, 40, true}, {0x01, 0x01, 40, true}, {0x03, 0x03, 80, true}, {0x83, 0x03, 80, false}};
  for (const Case& c : cases) {
    Machine m;
    m.pc.Write8(0xB8000, 'X');
    m.Call(0x10, 0x0501);
    EXPECT_EQ(m.pc.Read8(0x462), 1);
    m.Call(0x10, c.al);
    EXPECT_EQ(m.pc.Read8(0x449), c.mode) << int(c.al);
    EXPECT_EQ(m.pc.Read16(0x44A), c.columns) << int(c.al);
    EXPECT_EQ(m.pc.Read8(0x462), 0) << int(c.al);
    EXPECT_EQ(m.pc.Read8(0xB8000), c.cleared ? ' ' : 'X') << int(c.al);
  }
}

}  // namespace
