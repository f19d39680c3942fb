// Page U: the device driver chain from NUL on, as the user sees it, its
// scrolling, the memory each driver lives in, and broken chains.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/simulated/pc.h"
#include "tests/driver/result_table.h"
#include "tests/driver/session.h"

namespace {

using vt::LabelAt;
using vt::ResultAt;
using vt::SourceAt;

uint32_t Lists(sim::Pc& pc) {
  Registers r{};
  r.ax = 0x5200;
  pc.Interrupt(0x21, r);
  return sim::Pc::Linear(r.es, r.bx);
}

// The linear address of the n-th header after NUL (0: NUL itself).
uint32_t Header(sim::Pc& pc, int n) {
  uint32_t at = Lists(pc) + 0x22;
  for (int i = 0; i < n; ++i) at = sim::Pc::Linear(pc.Read16(at + 2), pc.Read16(at));
  return at;
}
void Point(sim::Pc& pc, uint32_t header, uint16_t segment, uint16_t offset) {
  pc.Store16(header, offset);
  pc.Store16(header + 2, segment);
}

TEST(DeviceDriversPage, TheChainFromNulWithAttributesAddressesAndOwners) {
  using namespace sim::key;
  vt::Session s("vga-at");
  s.Keys("u").Idle().Snap().Key(kEnd).Idle().Snap();
  s.Run({"/X"});
  const vt::Snapshot& p = s.snap(0);
  EXPECT_EQ(p.Text(28, 5, 25), "G E R Ä T E T R E I B E R") << p.Dump();
  EXPECT_EQ(p.Text(5, 7, 15), "Name, Attribut:");
  // NUL in the list of lists, the drivers of CONFIG.SYS behind it (the last
  // loaded first), then DOS's own.
  const char* const rows[][3] = {
      {"NUL            8004h", "0100h:0124h", "DOS"}, {"EMMXXXX0       C000h", "0201h:0000h", "DOS"},
      {"XMSXXXX0       A000h", "0211h:0000h", "DOS"}, {"CON            8013h", "0070h:0000h", "DOS"},
      {"AUX            8000h", "0070h:0012h", "DOS"}, {"PRN            A0C0h", "0070h:0024h", "DOS"},
      {"CLOCK$         8008h", "0070h:0036h", "DOS"}, {"Block, 4 Einh. 0842h", "0070h:0048h", "DOS"},
  };
  for (int row = 1; row <= 8; ++row) {
    EXPECT_EQ(LabelAt(p, row), rows[row - 1][0]) << row;
    EXPECT_EQ(ResultAt(p, row), rows[row - 1][1]) << row;
    EXPECT_EQ(SourceAt(p, row), rows[row - 1][2]) << row;
  }
  EXPECT_EQ(LabelAt(p, 15), "Zeilen 1-14 von 15");
  EXPECT_EQ(ResultAt(p, 15), "Treiber: 15");
  // End: the last view, COM4 at its foot.
  EXPECT_EQ(LabelAt(s.snap(1), 14), "COM4           8000h") << s.snap(1).Dump();
  EXPECT_EQ(LabelAt(s.snap(1), 1), "EMMXXXX0       C000h");
  EXPECT_EQ(LabelAt(s.snap(1), 15), "Zeilen 2-15 von 15");
}

TEST(DeviceDriversPage, ADriverLoadedByAProgramLivesInItsBlock) {
  // A driver that a resident program put into the chain, in the shell's block.
  vt::Session s("vga-at");
  s.Do([](sim::Pc& pc) {
    uint32_t lists = Lists(pc);
    uint16_t shell = static_cast<uint16_t>(pc.Read16(lists - 2) + pc.Read16(sim::Pc::Linear(pc.Read16(lists - 2), 3)) + 2);
    uint32_t header = sim::Pc::Linear(shell, 0x0100);
    uint32_t nul = Header(pc, 0);
    pc.Store16(header, pc.Read16(nul));
    pc.Store16(header + 2, pc.Read16(nul + 2));
    pc.Store16(header + 4, 0x8000);
    pc.StoreBytes(header + 10, "SPOOL$  ", 8);
    Point(pc, nul, shell, 0x0100);
  });
  s.Keys("u").Idle().Snap();
  s.Run({"/X"});
  EXPECT_EQ(LabelAt(s.snap(0), 2), "SPOOL$         8000h") << s.snap(0).Dump();
  EXPECT_EQ(SourceAt(s.snap(0), 2), "COMMAND");
}

TEST(DeviceDriversPage, ABrokenChainEndsWithARowThatSaysWhere) {
  struct Case {
    const char* name;
    std::function<void(sim::Pc&)> breakIt;
    int faultRow;
    const char *at, *source;
  } cases[] = {
      {"CLOCK$ leads back to CON", [](sim::Pc& pc) { Point(pc, Header(pc, 6), 0x0070, 0x0000); }, 8,
       "0070h:0000h", "Schleife"},
      {"a header that leads to itself", [](sim::Pc& pc) { Point(pc, Header(pc, 1), 0x0201, 0x0000); }, 3,
       "0201h:0000h", "Schleife"},
      {"a header at the end of the megabyte", [](sim::Pc& pc) { Point(pc, Header(pc, 3), 0xFFFF, 0xFFF8); }, 5,
       "FFFFh:FFF8h", "über 1 MB hinaus"},
  };
  for (const Case& c : cases) {
    vt::Session s("vga-at");
    s.Do([&](sim::Pc& pc) {
      c.breakIt(pc);
      pc.readsPastMegabyte = 0;
    });
    s.Keys("u").Idle().Snap();
    s.Run({"/X"});
    const vt::Snapshot& p = s.snap(0);
    EXPECT_EQ(LabelAt(p, c.faultRow), "Kette gestört bei") << c.name << "\n" << p.Dump();
    EXPECT_EQ(ResultAt(p, c.faultRow), c.at) << c.name;
    EXPECT_EQ(SourceAt(p, c.faultRow), c.source) << c.name;
    EXPECT_EQ(LabelAt(p, c.faultRow + 1), "") << c.name;
    EXPECT_EQ(s.pc().readsPastMegabyte, 0u) << c.name;
  }
}

TEST(DeviceDriversPage, NulWhereTheDosVersionKeepsIt) {
  // DOS 3.0 keeps NUL at 28h of its list, 3.1 on at 22h.
  for (auto [minor, nul] : {std::pair<uint8_t, const char*>{0, "0100h:012Ah"}, {30, "0100h:0124h"}}) {
    sim::Profile p = *sim::FindProfile("xt");
    p.dos.minor = minor;
    vt::Session s(p);
    s.Keys("u").Idle().Snap();
    s.Run({"/X"});
    EXPECT_EQ(LabelAt(s.snap(0), 1), "NUL            8004h") << s.snap(0).Dump();
    EXPECT_EQ(ResultAt(s.snap(0), 1), nul);
    EXPECT_EQ(LabelAt(s.snap(0), 2), "CON            8013h");
  }
}

TEST(DeviceDriversPage, TheReportWithXListsEveryDriver) {
  vt::Session s("vga-at");
  s.Idle(1000);  // page O looks at the keyboard once
  ASSERT_EQ(s.Run({"/R", "/X"}), 0);
  const std::string& out = s.pc().standardOutput;
  size_t at = out.find("    NUL            8004h");
  ASSERT_NE(at, std::string::npos) << out;
  // All 15, COM3 and COM4 past the first view, each once.
  for (const char* name : {"XMSXXXX0", "CLOCK$", "COM3  ", "COM4  "}) {
    size_t first = out.find(std::string("    ") + name, at);
    EXPECT_NE(first, std::string::npos) << name;
    EXPECT_EQ(out.find(std::string("    ") + name, first + 1), std::string::npos) << name << out;
  }
  EXPECT_NE(out.find("    COM4           8000h          0070h:00C6h              DOS\r\n"), std::string::npos);
}

}  // namespace
