// The installation checks on the multiplex interrupt 2Fh.
#include <gtest/gtest.h>

#include "platform/simulated/clock.h"
#include "platform/simulated/pc.h"
#include "probes/resident.h"
#include "tests/driver/session.h"
#include "tests/driver/texts.h"

namespace {

struct Machine {
  explicit Machine(const sim::Profile& p) : clock(vt::kDefaultStart), pc(p, clock), use(pc) {}
  sim::VirtualClock clock;
  sim::Pc pc;
  vt::UseMachine use;
};

enum Installed { kAlFF, kAl00, kBxDrives };

struct Probe {
  const char* name;
  bool (*probe)();
  uint16_t ax;
  Installed answer;
  bool sim::ResidentProfile::*loaded;  // 0 for the CD-ROM extensions
};

const Probe kProbes[] = {
    {"print", PrintInstalled, 0x0100, kAlFF, &sim::ResidentProfile::print},
    {"assign", AssignInstalled, 0x0600, kAlFF, &sim::ResidentProfile::assign},
    {"share", ShareInstalled, 0x1000, kAlFF, &sim::ResidentProfile::share},
    {"nlsfunc", NlsfuncInstalled, 0x1400, kAlFF, &sim::ResidentProfile::nlsfunc},
    {"cd-rom", CdRomInstalled, 0x1500, kBxDrives, nullptr},
    {"ansi.sys", AnsiSysInstalled, 0x1A00, kAlFF, &sim::ResidentProfile::ansiSys},
    {"dos shell", DosShellActive, 0x4680, kAl00, &sim::ResidentProfile::dosShell},
    {"doskey", DoskeyInstalled, 0x4800, kAlFF, &sim::ResidentProfile::doskey},
    {"netware", NetWareInstalled, 0x7A00, kAlFF, &sim::ResidentProfile::netWare},
    {"display.sys", DisplaySysInstalled, 0xAD00, kAlFF, &sim::ResidentProfile::displaySys},
    {"keyboard", KeyboardInstalled, 0xAD80, kAlFF, &sim::ResidentProfile::keyboard},
    {"graftabl", GraftablInstalled, 0xB000, kAlFF, &sim::ResidentProfile::graftabl},
    {"append", AppendInstalled, 0xB700, kAlFF, &sim::ResidentProfile::append},
    {"network", NetworkInstalled, 0xB800, kAlFF, &sim::ResidentProfile::network},
};

sim::Profile NothingLoaded() {
  sim::Profile p = sim::DefaultProfile();
  p.resident = sim::ResidentProfile();
  return p;
}

TEST(ResidentProbes, NothingLoadedReadsAsNotInstalled) {
  Machine m(NothingLoaded());
  for (const Probe& p : kProbes) EXPECT_FALSE(p.probe()) << p.name;
  Machine xt(*sim::FindProfile("xt"));
  for (const Probe& p : kProbes) EXPECT_FALSE(p.probe()) << p.name;
}

// A program that answers only its own check: the probe must ask with its AX
// (and BX = 0 for the CD-ROM check) and read the right register.
TEST(ResidentProbes, EachProbeAsksItsOwnCheck) {
  for (const Probe& p : kProbes) {
    Machine m(NothingLoaded());
    uint16_t ax = p.ax;
    Installed answer = p.answer;
    m.pc.SetMultiplexNumber(static_cast<uint8_t>(ax >> 8), [ax, answer](Registers& r) {
      if (r.ax != ax) return;
      if (answer == kAlFF) r.SetAL(0xFF);
      if (answer == kAl00) r.SetAL(0x00);
      if (answer == kBxDrives && r.bx == 0) r.bx = 2;
    });
    for (const Probe& other : kProbes) EXPECT_EQ(other.probe(), &other == &p) << p.name << " / " << other.name;
  }
}

TEST(ResidentProbes, AnswerOneMeansNotInstalledButAllowed) {
  Machine m(NothingLoaded());
  for (const Probe& p : kProbes)
    m.pc.SetMultiplexNumber(static_cast<uint8_t>(p.ax >> 8), [](Registers& r) { r.SetAL(0x01); });
  for (const Probe& p : kProbes) {
    if (p.answer == kAlFF && p.ax != 0x4800 && p.ax != 0xB800) {
      EXPECT_FALSE(p.probe()) << p.name;
    }
  }
  // The two checks for "not 00h" take any change as installed.
  EXPECT_TRUE(DoskeyInstalled());
  EXPECT_TRUE(NetworkInstalled());
}

TEST(ResidentProbes, CdRomExtensionsWithoutDriveLetters) {
  sim::Profile p = NothingLoaded();
  p.resident.cdRomDrives = 0;
  Machine none(p);
  none.pc.SetMultiplexNumber(0x15, [](Registers& r) { r.cx = 3; r.SetAL(0xFF); });
  EXPECT_FALSE(CdRomInstalled());
  p.resident.cdRomDrives = 1;
  Machine one(p);
  EXPECT_TRUE(CdRomInstalled());
}

// The simulated PC: each program of a profile answers its own check only.
TEST(ResidentProbes, ProfileLoadsEachProgramAlone) {
  for (const Probe& p : kProbes) {
    sim::Profile profile = NothingLoaded();
    if (p.loaded) profile.resident.*p.loaded = true;
    else profile.resident.cdRomDrives = 2;
    Machine m(profile);
    for (const Probe& other : kProbes) EXPECT_EQ(other.probe(), &other == &p) << p.name << " / " << other.name;
  }
}

TEST(ResidentProbes, DefaultMachineHasDoskeyKeyboardAndNetwork) {
  Machine m(sim::DefaultProfile());
  for (const Probe& p : kProbes) {
    bool expected = p.probe == DoskeyInstalled || p.probe == KeyboardInstalled || p.probe == NetworkInstalled;
    EXPECT_EQ(p.probe(), expected) << p.name;
  }
}

}  // namespace
