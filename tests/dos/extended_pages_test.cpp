// The extended pages of VELKOR.EXE in DOSBox: page R under each of DOSBox's
// processor types, page V against what DOSBox's VBE BIOS answers VBEDUMP.EXE.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "platform/simulated/keys.h"
#include "tests/dos/dosbox_session.h"
#include "tests/driver/result_table.h"

namespace {

using sim::key::kEscape;

vt::Snapshot PageInDosbox(const std::string& key, const std::string& machine = "svga_s3",
                          const std::string& cputype = "") {
  vt::DosboxSession s(machine);
  if (!cputype.empty()) s.Setting("cpu", "cputype", cputype);
  s.Keys(key).Idle(2).Snap().Key(kEscape).Idle().Key(kEscape);
  EXPECT_EQ(s.Run("/X"), 0) << machine << " " << cputype;
  return s.snap(0);
}

// What each type is by the tests: DOSBox 0.74 lets the AC flag change on
// its 386 types too, so the flags find an 80486 there; its FPU is always
// there. Only the types from 486_slow on and auto answer CPUID.
TEST(DosboxProcessorPage, EachCpuTypeShowsItsProcessor) {
  struct Case {
    const char* cputype;
    const char* cls;
    const char* vendor;
    const char* signature;
    const char* features;
    const char* clockSource;
  } cases[] = {
      {"auto", "mit CPUID", "GenuineIntel", "4d / 0d / 2d", "FPU", "Schleife, Timer"},
      {"386", "80486", "(nicht vorhanden)", "(nicht vorhanden)", "(nicht vorhanden)", "Schleife, Timer"},
      {"386_slow", "80486", "(nicht vorhanden)", "(nicht vorhanden)", "(nicht vorhanden)", "Schleife, Timer"},
      {"386_prefetch", "80486", "(nicht vorhanden)", "(nicht vorhanden)", "(nicht vorhanden)", "Schleife, Timer"},
      {"486_slow", "mit CPUID", "GenuineIntel", "4d / 0d / 2d", "FPU", "Schleife, Timer"},
      {"pentium_slow", "mit CPUID", "GenuineIntel", "5d / 1d / 3d", "FPU TSC", "TSC gegen Timer"},
  };
  for (const Case& c : cases) {
    vt::Snapshot r = PageInDosbox("r", "svga_s3", c.cputype);
    SCOPED_TRACE(std::string(c.cputype) + "\n" + r.Dump());
    EXPECT_EQ(vt::ResultAt(r, 1), c.cls);
    EXPECT_EQ(vt::ResultAt(r, 2), c.vendor);
    EXPECT_EQ(vt::ResultAt(r, 3), c.signature);
    EXPECT_EQ(vt::ResultAt(r, 4), c.features);
    EXPECT_EQ(vt::ResultAt(r, 7), "(nicht vorhanden)");
    EXPECT_EQ(vt::ResultAt(r, 10), "Real Mode");
    EXPECT_EQ(vt::ResultAt(r, 11), "000000d");
    EXPECT_EQ(vt::ResultAt(r, 12), "integriert");
    EXPECT_TRUE(std::regex_match(vt::ResultAt(r, 13), std::regex("ca\\. [1-9][0-9]* MHz")));
    EXPECT_EQ(vt::SourceAt(r, 13), c.clockSource);
    EXPECT_EQ(vt::ResultAt(r, 14), "nicht aktiv");
    EXPECT_EQ(vt::ResultAt(r, 15), "ja");
  }
}

int Mhz(const vt::Snapshot& r) {
  std::smatch m;
  std::string text = vt::ResultAt(r, 13);
  return std::regex_match(text, m, std::regex("ca\\. ([0-9]+) MHz")) ? std::stoi(m[1]) : -1;
}

// Only the first cycle of page R waits for a tick; later ones measure
// across cycles (the time-stamp counter) or once a second (the loop). The
// figure a few seconds on is the first one's, not one of a broken span.
TEST(DosboxProcessorPage, TheClockStaysTheFirstMeasurementsSecondsOn) {
  for (const char* cputype : {"pentium_slow", "486_slow"}) {
    vt::DosboxSession s;
    s.Cycles(20000).Setting("cpu", "cputype", cputype);
    s.Keys("r").Idle(2).Snap().Wait(1000).Idle(2).Snap().Wait(2500).Idle(2).Snap();
    s.Key(kEscape).Idle().Key(kEscape);
    ASSERT_EQ(s.Run("/X"), 0) << cputype;
    int first = Mhz(s.snap(0));
    SCOPED_TRACE(std::string(cputype) + "\n" + s.snap(0).Dump() + s.snap(2).Dump());
    ASSERT_GT(first, 0);
    for (int i : {1, 2}) {
      int later = Mhz(s.snap(i));
      EXPECT_GE(later * 100, first * 96) << i;
      EXPECT_LE(later * 100, first * 104) << i;
    }
  }
}

std::map<std::string, std::string> VbeDump() {
  std::istringstream in(vt::RunDosProgram(VBEDUMP_EXE, "VBEDUMP.TXT"));
  std::map<std::string, std::string> m;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t eq = line.find('=');
    if (eq != std::string::npos) m[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return m;
}

// The text a row pair shows of a long string: its two pieces joined.
std::string Joined(const vt::Snapshot& s, int row) {
  std::string a = vt::ResultAt(s, row), b = vt::ResultAt(s, row + 1);
  return b.empty() ? a : a + " " + b;
}

TEST(DosboxVesaPage, ShowsWhatTheVbeBiosAnswers) {
  std::map<std::string, std::string> d = VbeDump();
  ASSERT_EQ(d["AX"], "79");  // 004Fh
  ASSERT_EQ(d["VESA"], "1");
  vt::Snapshot v = PageInDosbox("v");
  SCOPED_TRACE(v.Dump());
  int version = std::stoi(d["VERSION"]);
  EXPECT_EQ(vt::ResultAt(v, 1), "vorhanden");
  EXPECT_EQ(vt::ResultAt(v, 2), std::to_string(version >> 8) + "." + std::to_string(version & 0xFF));
  EXPECT_EQ(Joined(v, 3), d["OEM"]);
  EXPECT_EQ(vt::ResultAt(v, 5), "00000" + d["CAPABILITIES"] + "d");
  EXPECT_EQ(vt::ResultAt(v, 6), d["MEMORY"] + " KB");
  EXPECT_EQ(vt::ResultAt(v, 7), d["MODES"]);
  int rev = std::stoi(d["OEMREV"]);
  EXPECT_EQ(vt::ResultAt(v, 8), std::to_string(rev >> 8) + "." + std::to_string(rev & 0xFF));
  EXPECT_EQ(Joined(v, 9), d["VENDOR"]);
  EXPECT_EQ(Joined(v, 11), d["PRODUCT"]);
  EXPECT_EQ(vt::ResultAt(v, 13), d["REVISION"]);
  EXPECT_EQ(vt::ResultAt(v, 14), "00000" + d["MODE"] + "d");
  // DOSBox's own figures, as its profile has them.
  EXPECT_EQ(d["MEMORY"], "2048");
  EXPECT_EQ(d["MODES"], "42");
}

TEST(DosboxVesaPage, VgaOnlyHasNoVbe) {
  vt::Snapshot v = PageInDosbox("v", "vgaonly");
  EXPECT_EQ(vt::ResultAt(v, 1), "(nicht vorhanden)") << v.Dump();
  for (int row = 2; row <= 15; ++row) EXPECT_EQ(v.Text(4, row + 8, 74), std::string(74, ' ')) << row;
}

}  // namespace
