// WaitMs: the BIOS's wait service on an AT-class machine, timer ticks on a
// BIOS of the PC, XT or PCjr class, which is never asked for the service.
#include <gtest/gtest.h>

#include "platform/simulated/profile.h"
#include "screen/screen.h"
#include "tests/driver/session.h"

namespace {

struct WaitCase {
  const char* what;
  const char* base;
  uint8_t model;
  bool waitService;     // the BIOS would answer 86h
  uint64_t waitCalls;   // calls of 15h 86h for one wait
};

TEST(WaitMs, AsksTheWaitServiceOnlyBeyondThePcXtAndPcjrClass) {
  const WaitCase cases[] = {
      {"AT", "vga-at", 0xFC, true, 1},
      {"XT", "xt", 0xFE, false, 0},
      {"PC", "xt", 0xFF, false, 0},
      {"later XT BIOS", "xt", 0xFB, false, 0},
      {"PCjr", "xt", 0xFD, false, 0},
      {"AT-class BIOS without the service: carry, then ticks", "vga-at", 0xFC, false, 1},
  };
  for (const WaitCase& c : cases) {
    sim::Profile p = *sim::FindProfile(c.base);
    p.bios.modelByte = c.model;
    p.bios.waitService = c.waitService;
    vt::Session s(p);
    uint64_t calls = 0;
    int64_t waited = 0;
    s.RunCore([&] {
      sim::Pc& pc = s.pc();
      uint64_t before = pc.interruptCalls[0x15];
      int64_t start = pc.clock().Now();
      WaitMs(500);
      calls = pc.interruptCalls[0x15] - before;
      waited = pc.clock().Now() - start;
    });
    EXPECT_EQ(calls, c.waitCalls) << c.what;
    EXPECT_GE(waited, 500000) << c.what;
    EXPECT_LT(waited, 700000) << c.what;
  }
}

}  // namespace
