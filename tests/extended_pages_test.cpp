// The extended mode (/X) and its pages R (processor) and V (VESA BIOS) on
// the simulated PC: the menu's lines and keys, every machine's values as
// its description gives them, and the cases a description rarely has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/state.h"
#include "platform/simulated/profile.h"
#include "tests/driver/result_table.h"
#include "tests/driver/session.h"

namespace {

using sim::key::kEscape;
const std::vector<std::string> kExtended = {"/X"};

// A page opened from the menu with /X, caught after its first cycle.
vt::Snapshot OpenPage(const sim::Profile& p, const std::string& key, const std::string& then = "") {
  vt::Session s(p);
  s.Keys(key).Idle(2);
  if (!then.empty()) s.Keys(then).Idle(2);
  s.Snap().Key(kEscape).Idle().Key(kEscape);
  s.Run(kExtended);
  return s.snap(0);
}
vt::Snapshot OpenPage(const std::string& profile, const std::string& key, const std::string& then = "") {
  return OpenPage(*sim::FindProfile(profile), key, then);
}

sim::Profile WithMachine(const std::string& base, void (*change)(sim::Machine&)) {
  sim::Machine m = sim::FindProfile(base)->machine;
  change(m);
  return sim::Derive(m);
}

TEST(ExtendedMenu, ShowsItsLinesInTheFreeRowsAndOpensThePages) {
  vt::Session s;
  s.Idle().Snap().Keys("r").Idle(2).Snap().Key(kEscape).Idle().Snap().Keys("v").Idle(2).Snap();
  s.Key(kEscape).Idle().Key(kEscape);
  EXPECT_EQ(s.Run(kExtended), 0);
  const vt::Snapshot& menu = s.snap(0);
  EXPECT_EQ(menu.Text(5, 19, 27), "< R > - Hardware: Prozessor") << menu.Dump();
  EXPECT_EQ(menu.AttrOf(5, 19, 27), 0x0F);
  EXPECT_EQ(menu.Text(42, 20, 27), "< V > - Hardware: VESA-BIOS");
  EXPECT_EQ(menu.AttrOf(42, 20, 27), 0x0F);
  // The other lines where they always are; S under J, U beside R, T under R.
  EXPECT_EQ(menu.Text(42, 17, 12), "< Q > - Maus");
  EXPECT_EQ(menu.Text(5, 21, 25), "<Space> - Infos zu VELKOR");
  EXPECT_EQ(menu.Text(1, 14, 41), "    < S > - Speicher: Blöcke             ");
  EXPECT_EQ(menu.AttrOf(5, 14, 24), 0x0F);
  EXPECT_EQ(menu.Trimmed(18), "");
  EXPECT_EQ(menu.Text(42, 19, 39), "< U > - Betriebssystem: Treiber        ");
  EXPECT_EQ(menu.Text(1, 20, 41), "    < T > - Hardware: Laufwerke          ");
  EXPECT_EQ(vt::TrimRight(s.snap(1).Text(4, 5, 74)).find("P R O Z E S S O R"), 28u) << s.snap(1).Dump();
  EXPECT_EQ(s.snap(2).Text(5, 19, 27), "< R > - Hardware: Prozessor");
  EXPECT_EQ(vt::TrimRight(s.snap(3).Text(4, 5, 74)).find("V E S A - B I O S"), 28u) << s.snap(3).Dump();
  // Both show numbers: the key help names the number bases.
  for (int snap : {1, 3})
    EXPECT_EQ(s.snap(snap).Trimmed(25), "        <B>inär     <O>ktal     <D>ezimal     <H>exadezimal     <Escape>");
}

const sim::Profile& p(const std::string& name) { return *sim::FindProfile(name); }

// What each machine's description says, on page R.
TEST(ProcessorPage, EveryMachineShowsWhatItsDescriptionSays) {
  struct Case {
    const char* profile;
    const char* cls;
    const char* classSource;
    const char* coprocessor;
    const char* mode;
    const char* clock;
    const char* a20;
    const char* hma;
  } cases[] = {
      {"vga-at", "80386", "Flag-Test", "80387", "Virtual-8086-Modus", "ca. 33 MHz", "aktiv", "ja"},
      {"xt", "8088", "Befehlstests", "nicht vorhanden", "Real Mode", "ca. 5 MHz", "(nicht vorhanden)", "(nicht vorhanden)"},
      {"mono", "80286", "Flag-Test", "nicht vorhanden", "Real Mode", "ca. 12 MHz", "nicht aktiv", "nein"},
      {"ega-286", "80286", "Flag-Test", "nicht vorhanden", "Real Mode", "ca. 10 MHz", "nicht aktiv", "(nicht vorhanden)"},
      {"vga-486", "80486", "Flag-Test", "integriert", "Virtual-8086-Modus", "ca. 66 MHz", "aktiv", "ja"},
      {"dosbox", "mit CPUID", "ID-Flag", "integriert", "Real Mode", "ca. 90 MHz", "nicht aktiv", "ja"},
      {"freedos", "mit CPUID", "ID-Flag", "integriert", "Real Mode", "ca. 200 MHz", "nicht aktiv", "nein"},
      {"freedos-emm", "mit CPUID", "ID-Flag", "integriert", "Virtual-8086-Modus", "ca. 200 MHz", "aktiv", "ja"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    vt::Snapshot r = OpenPage(c.profile, "r");
    EXPECT_EQ(vt::ResultAt(r, 1), c.cls) << r.Dump();
    EXPECT_EQ(vt::ResultAt(r, 10), c.mode);
    EXPECT_EQ(vt::ResultAt(r, 12), c.coprocessor);
    EXPECT_EQ(vt::ResultAt(r, 13), c.clock);
    EXPECT_EQ(vt::ResultAt(r, 14), c.a20);
    EXPECT_EQ(vt::ResultAt(r, 15), c.hma);
    bool cpuid = std::string(c.cls) == "mit CPUID";
    EXPECT_EQ(vt::SourceAt(r, 1), c.classSource);
    EXPECT_EQ(vt::ResultAt(r, 2), cpuid ? "GenuineIntel" : "(nicht vorhanden)");
    bool tsc = p(c.profile).machine.processorDetails.features & 0x10;
    EXPECT_EQ(vt::SourceAt(r, 13), tsc ? "TSC gegen Timer" : "Schleife, Timer");
  }
}

// The processors before the 80286, as an XT's description names them: the
// class by the instruction tests, no SMSW, the 8087 beside them, and with
// 20 address lines neither an A20 line nor an HMA, even under a DOS 5 that
// answers 3306h.
TEST(ProcessorPage, ProcessorsBeforeThe286) {
  struct Case { sim::Processor processor; const char* name; } cases[] = {
      {sim::Processor::k8088, "8088"},  {sim::Processor::k8086, "8086"},   {sim::Processor::kV20, "NEC V20"},
      {sim::Processor::kV30, "NEC V30"}, {sim::Processor::k80188, "80188"}, {sim::Processor::k80186, "80186"},
  };
  for (const Case& c : cases) {
    static const Case* now;
    now = &c;
    sim::Profile p = WithMachine("xt", [](sim::Machine& m) {
      m.processor = now->processor;
      m.coprocessor = true;
      m.dos.major = 5;
      m.dos.minor = 0;
    });
    vt::Snapshot r = OpenPage(p, "r");
    EXPECT_EQ(vt::ResultAt(r, 1), c.name) << r.Dump();
    EXPECT_EQ(vt::SourceAt(r, 1), "Befehlstests");
    EXPECT_EQ(vt::ResultAt(r, 10), "Real Mode");
    EXPECT_EQ(vt::ResultAt(r, 11), "(nicht vorhanden)");
    EXPECT_EQ(vt::ResultAt(r, 12), "8087");
    EXPECT_EQ(vt::ResultAt(r, 14), "(nicht vorhanden)");
    EXPECT_EQ(vt::ResultAt(r, 15), "(nicht vorhanden)");
  }
  // The 80286 with its 80287.
  sim::Profile p = WithMachine("ega-286", [](sim::Machine& m) { m.coprocessor = true; });
  vt::Snapshot r = OpenPage(p, "r");
  EXPECT_EQ(vt::ResultAt(r, 12), "80287") << r.Dump();
  EXPECT_EQ(vt::ResultAt(r, 11), "065520d");  // the 286 reads bits 15-4 as 1
  EXPECT_EQ(vt::ResultAt(r, 14), "nicht aktiv");
}

// CPUID's fields over their rows: family and model with their extended
// parts, the feature names cut at blanks over three rows, the brand string
// without its leading blanks over up to three.
TEST(ProcessorPage, CpuidFieldsOverTheirRows) {
  struct Case {
    uint32_t signature, features, features2;
    const char* brand;
    std::vector<std::string> rows;  // results of rows 3 to 9
  } cases[] = {
      {0x0402, 0x0000, 0, "", {"4d / 0d / 2d", "FPU", "", "", "(nicht vorhanden)", "", ""}},
      {0x0F29, 0xBFEBFBFF, 0x00000001, "              Intel(R) Pentium(R) 4 CPU 3.06GHz",
       {"15d / 2d / 9d", "FPU VME PSE TSC PAE", "CX8 APIC MTRR CMOV", "MMX SSE SSE2 SSE3", "Intel(R) Pentium(R) 4",
        "CPU 3.06GHz", ""}},
      {0x106A5, 0x00000010, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz0123456789",
       {"6d / 26d / 5d", "FPU TSC", "", "", "ABCDEFGHIJKLMNOPQRSTU", "VWXYZ", "abcdefghijklmnopqrstu"}},
      {0x00100F42, 0x00800000, 0, "AMD Phenom(tm) II X4 940 Processor",
       {"16d / 4d / 2d", "FPU MMX", "", "", "AMD Phenom(tm) II X4", "940 Processor", ""}},
  };
  for (const Case& c : cases) {
    static const Case* now;
    now = &c;
    sim::Profile p = WithMachine("vga-486", [](sim::Machine& m) {
      m.processorDetails.vendor = "GenuineIntel";
      m.processorDetails.signature = now->signature;
      m.processorDetails.features = now->features;
      m.processorDetails.features2 = now->features2;
      m.processorDetails.brand = now->brand;
    });
    vt::Snapshot r = OpenPage(p, "r");
    SCOPED_TRACE(r.Dump());
    for (int row = 3; row <= 9; ++row) EXPECT_EQ(vt::ResultAt(r, row), c.rows[row - 3]) << "row " << row;
    EXPECT_EQ(vt::ResultAt(r, 1), "mit CPUID");
    EXPECT_EQ(vt::SourceAt(r, 13), (c.features >> 4) & 1 ? "TSC gegen Timer" : "Schleife, Timer");
  }
}

// The number-base keys change how the machine status word and the
// CPUID numbers read.
TEST(ProcessorPage, NumberBaseKeys) {
  struct Case { const char* key; const char* status; const char* signature; } cases[] = {
      {"d", "000017d", "4d / 0d / 2d"},
      {"h", "0011h", "4h / 0h / 2h"},
      {"o", "000021o", "4o / 0o / 2o"},
      {"b", "0000000000010001b", "100b / 0b / 10b"},
  };
  sim::Profile p = WithMachine("vga-486", [](sim::Machine& m) {
    m.processorDetails.vendor = "GenuineIntel";
    m.processorDetails.signature = 0x0402;
  });
  for (const Case& c : cases) {
    vt::Snapshot r = OpenPage(p, "r", c.key);
    EXPECT_EQ(vt::ResultAt(r, 11), c.status) << c.key << r.Dump();
    EXPECT_EQ(vt::ResultAt(r, 3), c.signature) << c.key;
  }
}

// A clock that cannot be measured (the tick stands still) is named so.
TEST(ProcessorPage, ClockThatCannotBeMeasured) {
  sim::Profile p = WithMachine("vga-at", [](sim::Machine& m) { m.processorDetails.clockKhz = 0; });
  vt::Snapshot r = OpenPage(p, "r");
  EXPECT_EQ(vt::ResultCells(r, 13, 21), "(nicht messbar)      ") << r.Dump();
}

// Where the EM bit is set, no FPU instruction is tried (the simulated PC
// fails the run if one is) and the page says why.
TEST(ProcessorPage, EmBitSetTriesNoCoprocessorTest) {
  sim::Profile p = WithMachine("vga-at", [](sim::Machine& m) { m.processorDetails.emulatedFpu = true; });
  vt::Session s(p);
  s.Keys("r").Idle(3).Snap().Key(kEscape).Idle().Key(kEscape);
  EXPECT_EQ(s.Run(kExtended), 0);
  EXPECT_EQ(vt::ResultAt(s.snap(0), 12), "emuliert (EM-Bit)") << s.snap(0).Dump();
  EXPECT_EQ(vt::ResultAt(s.snap(0), 11), "000021d");
}

// Page V on every machine: its VBE BIOS as the description has it, or one
// row that says there is none and nothing else.
TEST(VesaPage, EveryMachineShowsItsVbeBios) {
  for (const sim::Profile& p : sim::AllProfiles()) {
    SCOPED_TRACE(p.name);
    vt::Snapshot v = OpenPage(p, "v");
    const sim::VbeDescription& d = p.machine.video.vbe;
    bool present = p.machine.video.adapter == sim::Adapter::kVga && d.version != 0;
    if (!present) {
      EXPECT_EQ(vt::ResultAt(v, 1), "(nicht vorhanden)") << v.Dump();
      for (int row = 2; row <= 15; ++row) EXPECT_EQ(v.Text(4, row + 8, 74), std::string(74, ' ')) << row;
      continue;
    }
    EXPECT_EQ(vt::ResultAt(v, 1), "vorhanden") << v.Dump();
    EXPECT_EQ(vt::ResultAt(v, 2), std::to_string(d.version >> 8) + "." + std::to_string(d.version & 0xFF));
    EXPECT_EQ(vt::ResultAt(v, 6), std::to_string(d.memoryKb) + " KB");
    EXPECT_EQ(vt::ResultAt(v, 7), std::to_string(d.modes.size()));
    EXPECT_EQ(vt::ResultAt(v, 14), "000003d");
  }
}

// The strings of the block: cut at blanks over their rows, and never more
// than the two rows hold where the BIOS's string has no end in sight.
TEST(VesaPage, StringsReadWithBoundsOverTheirRows) {
  struct Case {
    uint16_t version;
    const char* oem;
    const char* product;
    std::vector<std::string> rows;  // rows 3, 4, 11 and 12
  } cases[] = {
      {0x0200, "S3 Incorporated. Trio64", "DOSBox - The DOS Emulator",
       {"S3 Incorporated.", "Trio64", "DOSBox - The DOS", "Emulator"}},
      // 127 characters without a zero in their room of the ROM: only 42 read.
      {0x0102, "0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 "
               "0123456789 0123456789 0123456",
       "", {"0123456789 0123456789", "0123456789 012345678", "", ""}},
      {0x0200, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ", "X",
       {"ABCDEFGHIJKLMNOPQRSTU", "VWXYZABCDEFGHIJKLMNOP", "X", ""}},
  };
  for (const Case& c : cases) {
    static const Case* now;
    now = &c;
    sim::Profile p = WithMachine("vga-486", [](sim::Machine& m) {
      m.video.vbe.version = now->version;
      m.video.vbe.oem = now->oem;
      m.video.vbe.product = now->product;
    });
    vt::Snapshot v = OpenPage(p, "v");
    SCOPED_TRACE(v.Dump());
    EXPECT_EQ(vt::ResultAt(v, 3), c.rows[0]);
    EXPECT_EQ(vt::ResultAt(v, 4), c.rows[1]);
    EXPECT_EQ(vt::ResultAt(v, 11), c.rows[2]);
    EXPECT_EQ(vt::ResultAt(v, 12), c.rows[3]);
    // The fields of VBE 2.0 only from 2.0 on.
    EXPECT_EQ(vt::ResultAt(v, 8), c.version >= 0x0200 ? "1.1" : "");
  }
}

}  // namespace
