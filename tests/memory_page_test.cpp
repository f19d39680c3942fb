// The memory manager probes, the simulated EMS manager, XMS check and AT
// BIOS behind them, and page I.
#include <gtest/gtest.h>

#include <functional>

#include "frame/state.h"
#include "pages/memory_page.h"
#include "probes/dos_services.h"
#include "probes/memory_managers.h"
#include "tests/driver/session.h"
#include "tests/driver/texts.h"

namespace {

using vt::Utf8;

struct Machine {
  explicit Machine(const sim::Profile& p = sim::DefaultProfile())
      : clock({1994, 12, 5, 9, 5, 3, 0}), pc(p, clock), use(pc) {}
  sim::VirtualClock clock;
  sim::Pc pc;
  vt::UseMachine use;
};

sim::Profile With(const char* base, std::function<void(sim::Profile&)> change) {
  sim::Profile p = *sim::FindProfile(base);
  change(p);
  return p;
}

sim::Profile Ems(uint16_t total, uint16_t free, uint8_t version, uint8_t status = 0) {
  return With("vga-at", [=](sim::Profile& p) {
    p.memory.emsTotalPages = total;
    p.memory.emsFreePages = free;
    p.memory.emsVersion = version;
    p.memory.emsStatus = status;
  });
}

TEST(MemoryManagerProbes, EmsPagesVersionAndErrorStatus) {
  struct Case { sim::Profile profile; uint32_t total, free; uint8_t version; } cases[] = {
      {Ems(2048, 100, 0x40), 32768, 1600, 0x40},
      {Ems(256, 0, 0x32), 4096, 0, 0x32},
      {Ems(4096, 4095, 0x40), 65536, 65520, 0x40},  // 64 MB: beyond 16 bits
      {Ems(2048, 2048, 0x40, 0x80), 0, 0, 0},       // internal error
      {Ems(2048, 2048, 0x40, 0x84), 0, 0, 0},
  };
  for (const auto& c : cases) {
    Machine m(c.profile);
    EXPECT_EQ(EmsTotalMemory(), c.total) << c.profile.memory.emsTotalPages;
    EXPECT_EQ(EmsFreeMemory(), c.free);
    EXPECT_EQ(EmsVersion(), c.version);
  }
}

TEST(MemoryManagerProbes, OnlyAnXmsAnswerOf80hCountsAsInstalled) {
  struct Case { int al; bool installed; } cases[] = {{0x80, true}, {0x01, false}, {0xFF, false}, {-1, false}};
  for (const auto& c : cases) {
    Machine m(With("vga-at", [](sim::Profile& p) { p.memory.xms = false; }));
    if (c.al >= 0)
      m.pc.SetMultiplexAnswer(0x4300, [&c](Registers& r) { r.SetAL(static_cast<uint8_t>(c.al)); });
    EXPECT_EQ(XmsInstalled(), c.installed) << c.al;
  }
  Machine xms;
  EXPECT_TRUE(XmsInstalled());
}

TEST(MemoryManagerProbes, ExtendedMemoryIsAxWhateverTheCarry) {
  Machine at(*sim::FindProfile("ega-286"));
  EXPECT_EQ(ExtendedMemoryFree(), 384u);  // the BIOS's answer: what CMOS holds
  Machine himem;
  EXPECT_EQ(ExtendedMemoryFree(), 0u);  // HIMEM has taken it all
  // A BIOS without the function answers AH = 86h with carry; AX is passed on.
  Machine xt(*sim::FindProfile("xt"));
  EXPECT_EQ(ExtendedMemoryFree(), 0x8600u);
}

TEST(MemoryManagerProbes, MultiplexAnswersByWholeAxBeforeTheProgramNumber) {
  Machine m;
  m.pc.SetMultiplexNumber(0xAD, [](Registers& r) { r.SetAL(0x11); });
  m.pc.SetMultiplexAnswer(0xAD80, [](Registers& r) { r.SetAL(0xFF); });
  struct Case { uint16_t ax, back; } cases[] = {{0xAD80, 0xADFF}, {0xAD00, 0xAD11}, {0xAE00, 0xAE00}};
  for (const auto& c : cases) {
    Registers r = ZeroRegisters();
    r.ax = c.ax;
    CallInterrupt(0x2F, r);
    EXPECT_EQ(r.ax, c.back) << std::hex << c.ax;
  }
}

TEST(MemoryPageProbes, BaseMemoryFromTheDataAreaAndInterrupt12h) {
  Machine m;
  EXPECT_EQ(BaseMemorySize(), 640);
  EXPECT_EQ(BiosMemorySize(), 640);
  m.pc.Write16(0x413, 639);  // a BIOS that took 1 KB for itself
  EXPECT_EQ(BaseMemorySize(), 639);
  EXPECT_EQ(BiosMemorySize(), 639);
}

// --- page I ---

// Table row i is screen row i + 8: label at column 5, result at 35, source at 60.
std::string LabelOf(const vt::Snapshot& s, int row) { return s.Text(5, row + 8, 25); }
std::string ResultOf(const vt::Snapshot& s, int row) { return s.Text(35, row + 8, 21); }
std::string SourceOf(const vt::Snapshot& s, int row) { return s.Text(60, row + 8, 18); }

std::string Field(const std::string& utf8, int width) {
  return utf8 + std::string(width - vt::Cp(utf8).len, ' ');
}

// Page I opened and shown for a few cycles.
vt::Session& ShowPage(vt::Session& s, const std::vector<std::string>& params = {}) {
  s.Keys("i").Idle(1).Snap().Idle(1).Snap();
  s.Run(params);
  return s;
}

TEST(MemoryPage, RowsOfTheVgaAt) {
  vt::Session s;
  ShowPage(s);
  int16_t free;
  {
    vt::UseMachine use(s.pc());
    free = FreeDosMemory();
  }
  const vt::Snapshot& p = s.snap(1);
  EXPECT_EQ(p.Text(21, 5, 39), "S P E I C H E R  -  A U S W E R T U N G") << p.Dump();
  EXPECT_EQ(p.Text(5, 7, 22), "Erklärung / Bedeutung:");
  EXPECT_EQ(p.Text(36, 25, 8), "<Escape>");
  std::string freeText = std::to_string(free);
  struct Row { const char* label; std::string result; const char* source; } rows[] = {
      {"Hauptspeicher gesamt:", "   640 Kilobyte", "0000h:0413h Word"},
      {"Hauptspeicher gesamt:", "   640 Kilobyte", "Interrupt 12h"},
      {"Hauptspeicher frei:", std::string(6 - freeText.size(), ' ') + freeText + " Kilobyte", "DOS-Funktion 48h"},
      {"Allocation-Strategie:", "   first fit", "DOS-Funktion 58h"},
      {"", "", ""},
      {"Expanded Memory:", "  4096 Kilobyte", "Interrupt 67h"},
      {"Expanded Memory frei:", "  3072 Kilobyte", "Interrupt 67h"},
      {"EMM-Treiber Version:", "   4.0", "Interrupt 67h"},
      {"", "", ""},
      {"XMS-Treiber installiert:", "    JA", "DOS-Funktion 2Fh"},
      {"Extended Memory frei:", "     0 Kilobyte", "Interrupt 15h"},
      {"", "", ""},
      {"RAM auf der Grafikkarte:", "   256 KB (oder mehr)", "0000h:0487h Byte"},
      {"RAM-Größe pro Bildschirm:", "  4096 Byte", "0000h:044Ch Word"},
      {"", "", ""},
  };
  for (int i = 1; i <= 15; ++i) {
    const Row& r = rows[i - 1];
    EXPECT_EQ(LabelOf(p, i), Field(r.label, 25)) << "row " << i;
    EXPECT_EQ(ResultOf(p, i), Field(r.result, 21)) << "row " << i;
    EXPECT_EQ(SourceOf(p, i), Field(r.source, 18)) << "row " << i;
  }
  EXPECT_GT(free, 400);
  // The video RAM row fills its 21 characters exactly, up to the source column.
  EXPECT_EQ(p.Text(35, 21, 25), "   256 KB (oder mehr)    ");
}

TEST(MemoryPage, ResultsOfOtherMachines) {
  auto video = [](uint8_t egaInfo) {
    return With("vga-at", [egaInfo](sim::Profile& p) { p.video.egaInfo = egaInfo; });
  };
  struct Case { sim::Profile profile; int row; const char* result; } cases[] = {
      {Ems(2048, 2048, 0x40), 6, " 32768 Kilobyte"},
      {Ems(2048, 0, 0x40), 7, "     0 Kilobyte"},
      {Ems(2048, 2048, 0x32), 8, "   3.2"},
      {Ems(4096, 16, 0x40), 6, " 65536 Kilobyte"},
      {Ems(2048, 2048, 0x40, 0x80), 6, "     0 Kilobyte"},
      {Ems(2048, 2048, 0x40, 0x80), 7, "     0 Kilobyte"},
      {Ems(2048, 2048, 0x40, 0x80), 8, "  0.00"},
      {*sim::FindProfile("mono"), 6, "(nicht ermittelbar)"},
      {*sim::FindProfile("mono"), 7, "(nicht ermittelbar)"},
      {*sim::FindProfile("mono"), 8, "(nicht ermittelbar)"},
      {*sim::FindProfile("mono"), 4, "   best fit"},
      {*sim::FindProfile("mono"), 11, "   384 Kilobyte"},
      {*sim::FindProfile("mono"), 10, "  NEIN"},
      {With("vga-at", [](sim::Profile& p) { p.memory.xms = false; }), 10, "  NEIN"},
      {With("vga-at", [](sim::Profile& p) { p.bios.baseMemoryKb = 512; }), 1, "   512 Kilobyte"},
      {video(0x00), 13, "   64 KB"},
      {video(0x40), 13, "   192 KB"},
      {*sim::FindProfile("xt"), 10, "   (nur bei AT)"},
      {*sim::FindProfile("xt"), 11, "   (nur bei AT)"},
      {*sim::FindProfile("xt"), 6, "(nicht ermittelbar)"},
  };
  for (const Case& c : cases) {
    vt::Session s(c.profile);
    ShowPage(s);
    EXPECT_EQ(ResultOf(s.snap(1), c.row), Field(c.result, 21))
        << c.profile.name << " row " << c.row << "\n" << s.snap(1).Dump();
  }
}

TEST(MemoryPage, ShorterResultsCoverLongerOnes) {
  // The manager goes away while the page is shown: its vector is cleared.
  vt::Session s;
  s.Keys("i").Idle(1).Do([](sim::Pc& pc) { pc.SetVector(0x67, {0, 0}); pc.Write16(0x413, 64); })
      .Idle(1).Snap();
  s.Run();
  EXPECT_EQ(ResultOf(s.snap(0), 6), Field("(nicht ermittelbar)", 21));
  EXPECT_EQ(ResultOf(s.snap(0), 1), Field("    64 Kilobyte", 21));
}

// Readings that change while the page is shown, each to a shorter text
// than the one before: no cell of the longer text is left.
TEST(MemoryPage, ChangedReadingsLeaveNoCellOfTheTextBefore) {
  FarAddress ems{0, 0}, bios{0, 0};
  auto strategy = [](uint16_t v) {
    return [v](sim::Pc& pc) {
      Registers r = ZeroRegisters();
      r.ax = 0x5801;
      r.bx = v;
      pc.Interrupt(0x21, r);
    };
  };
  struct Step {
    std::function<void(sim::Pc&)> change;
    std::vector<std::pair<int, const char*>> shown;  // row, Result
  };
  const Step steps[] = {
      {strategy(0x80), {{4, "   (unbekannt)"}}},
      {strategy(0), {{4, "   first fit"}}},
      {strategy(1), {{4, "   best fit"}}},
      {[&](sim::Pc& pc) {
         ems = pc.Vector(0x67);
         bios = pc.Vector(0x15);
         pc.SetVector(0x67, {0, 0});
         pc.SetVector(0x15, {0, 0});
       },
       {{6, "(nicht ermittelbar)"}, {7, "(nicht ermittelbar)"}, {8, "(nicht ermittelbar)"}, {11, "(nicht ermittelbar)"}}},
      {[&](sim::Pc& pc) {
         pc.SetVector(0x67, ems);
         pc.SetVector(0x15, bios);
       },
       {{6, "  4096 Kilobyte"}, {7, "  3072 Kilobyte"}, {8, "   4.0"}, {11, "     0 Kilobyte"}}},
  };
  vt::Session s;
  s.Keys("i").Idle();
  for (const Step& step : steps) s.Do(step.change).Idle(2).Snap();
  s.Run();
  for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i)
    for (const auto& [row, text] : steps[i].shown)
      EXPECT_EQ(ResultOf(s.snap(i), row), Field(text, 21)) << "step " << i << " row " << row << "\n"
                                                           << s.snap(i).Dump();
}

// Interrupt calls made while the page cycles, between two points of the script.
struct CallCounter {
  std::array<uint64_t, 256> before{}, after{};
  std::function<void(sim::Pc&)> Start() { return [this](sim::Pc& pc) { before = pc.interruptCalls; }; }
  std::function<void(sim::Pc&)> Stop() { return [this](sim::Pc& pc) { after = pc.interruptCalls; }; }
  uint64_t Of(uint8_t n) const { return after[n] - before[n]; }
};

TEST(MemoryPage, NullEmsVectorMeansNoEmsCall) {
  vt::Session s("mono");
  CallCounter calls;
  s.Keys("i").Idle(1).Do(calls.Start()).Idle(3).Do(calls.Stop()).Snap();
  s.Run();
  EXPECT_EQ(s.pc().interruptCalls[0x67], 0u);
  EXPECT_EQ(calls.Of(0x12), 3u);  // three cycles ran
  EXPECT_GE(calls.Of(0x15), 3u);  // the AT's extended memory row
  EXPECT_EQ(ResultOf(s.snap(0), 8), Field("(nicht ermittelbar)", 21));
}

// A vector that points at no manager: the BIOS's bare IRET, or code whose
// segment does not carry the name EMMXXXX0 at 000Ah. The rows show what a
// missing manager shows, and the interrupt is not called.
TEST(MemoryPage, EmsRowsNeedTheManagersNameBehindTheVector) {
  struct Case {
    const char* name;
    std::function<void(sim::Pc&)> change;
  };
  const Case cases[] = {
      {"the BIOS's dummy IRET", [](sim::Pc& pc) { pc.SetVector(0x67, {0xF000, 0xFF53}); }},
      {"a name one letter off",
       [](sim::Pc& pc) {
         FarAddress v = pc.Vector(0x67);
         pc.Write8(sim::Pc::Linear(v.segment, 0x11), '1');
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vt::Session s;
    CallCounter calls;
    s.Keys("i").Idle(1).Snap().Do(c.change).Idle(1).Do(calls.Start()).Idle(2).Do(calls.Stop()).Snap();
    s.Run();
    EXPECT_EQ(ResultOf(s.snap(0), 6), Field("  4096 Kilobyte", 21)) << s.snap(0).Dump();
    for (int row : {6, 7, 8}) EXPECT_EQ(ResultOf(s.snap(1), row), Field("(nicht ermittelbar)", 21)) << row;
    EXPECT_EQ(calls.Of(0x67), 0u);
  }
}

TEST(MemoryPage, EmsRowsTestTheVectorEachAndCallOnlyBehindIt) {
  vt::Session s;
  CallCounter calls;
  s.Keys("i").Idle(1).Do(calls.Start()).Idle(2).Do(calls.Stop());
  s.Run();
  EXPECT_EQ(calls.Of(0x67), 2u * 3u);
  EXPECT_EQ(calls.Of(0x2F), 2u);
}

TEST(MemoryPage, NoXmsOrExtendedMemoryCallOnANonAtMachine) {
  // An XT with an XMS answer and a 15h that would answer 88h: neither is asked.
  vt::Session s(With("xt", [](sim::Profile& p) {
    p.memory.xms = true;
    p.memory.extendedSizeService = true;
  }));
  CallCounter calls;
  s.Keys("i").Idle(1).Do(calls.Start()).Idle(3).Do(calls.Stop()).Snap();
  s.Run();
  EXPECT_EQ(IsAtClass, false);
  EXPECT_EQ(calls.Of(0x12), 3u);
  EXPECT_EQ(calls.Of(0x2F), 0u);
  EXPECT_EQ(calls.Of(0x15), 0u);
  EXPECT_EQ(ResultOf(s.snap(0), 10), Field("   (nur bei AT)", 21));
  EXPECT_EQ(ResultOf(s.snap(0), 11), Field("   (nur bei AT)", 21));
}

TEST(MemoryPage, NullVector15hOnAnAt) {
  vt::Session s;
  CallCounter calls;
  s.Keys("i").Idle(1).Do([](sim::Pc& pc) { pc.SetVector(0x15, {0, 0}); }).Idle(1)
      .Do(calls.Start()).Idle(2).Do(calls.Stop()).Snap();
  s.Run();
  EXPECT_EQ(ResultOf(s.snap(0), 11), Field("(nicht ermittelbar)", 21));
  EXPECT_EQ(calls.Of(0x15), 0u);
  EXPECT_EQ(calls.Of(0x2F), 2u);
}

TEST(MemoryPage, TraceSkipsTheEmptyRows) {
  // Eleven steps of 100 ms a cycle; a step for an empty row would add to it.
  vt::Session s;
  int64_t t0 = 0, t1 = 0;
  s.Keys("i").Idle(1).Idle(1).Do([&](sim::Pc& pc) { t0 = pc.clock().Now(); }).Idle(1)
      .Do([&](sim::Pc& pc) { t1 = pc.clock().Now(); }).Snap();
  s.Run({"-D"});
  EXPECT_EQ(t1 - t0, 1100 * 1000);
  EXPECT_EQ(s.snap(0).Text(4, 4, 14), "Teststatus: 14");
  EXPECT_EQ(ResultOf(s.snap(0), 14), Field("  4096 Byte", 21));
}

}  // namespace
