// Page S: DOS's memory chain as the user sees it, on chains as DOS leaves
// them and on broken ones, and its scrolling.
#include <gtest/gtest.h>

#include <cstdio>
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

// The list of lists of the simulated DOS, and the first block's segment.
uint32_t Lists(sim::Pc& pc) {
  Registers r{};
  r.ax = 0x5200;
  pc.Interrupt(0x21, r);
  return sim::Pc::Linear(r.es, r.bx);
}
uint16_t FirstBlock(sim::Pc& pc) { return pc.Read16(Lists(pc) - 2); }

struct Block {
  uint16_t segment;
  uint8_t signature;
  uint16_t owner, size;
};
// The chain as the test walks it, 'M' after 'M' to the 'Z'.
std::vector<Block> Chain(sim::Pc& pc) {
  std::vector<Block> chain;
  for (uint16_t s = FirstBlock(pc);;) {
    uint32_t a = sim::Pc::Linear(s, 0);
    Block b{s, pc.Read8(a), pc.Read16(a + 1), pc.Read16(a + 3)};
    chain.push_back(b);
    if (b.signature != 'M') break;
    s = static_cast<uint16_t>(s + b.size + 1);
  }
  return chain;
}
void WriteBlock(sim::Pc& pc, const Block& b) {
  uint32_t a = sim::Pc::Linear(b.segment, 0);
  pc.Store8(a, b.signature);
  pc.Store16(a + 1, b.owner);
  pc.Store16(a + 3, b.size);
}

std::string Hex(uint16_t v) {
  char t[8];
  snprintf(t, sizeof t, "%04Xh", v);
  return t;
}

// Page S after the fixture changed the machine, with /X.
vt::Snapshot PageS(const std::string& machine, const std::function<void(sim::Pc&)>& fixture = nullptr) {
  vt::Session s(machine);
  if (fixture) s.Do(fixture);
  s.Keys("s").Idle().Snap();
  s.Run({"/X"});
  return s.snap(0);
}

TEST(MemoryBlocksPage, ShowsTheChainWithOwnersSizesAndKinds) {
  vt::Session s("vga-at");
  s.Keys("s").Idle().Snap();
  s.Run({"/X"});
  const vt::Snapshot& p = s.snap(0);
  EXPECT_EQ(p.Text(25, 5, 31), "S P E I C H E R  -  B L Ö C K E") << p.Dump();
  EXPECT_EQ(p.Text(5, 7, 18), "Segment, Besitzer:");
  std::vector<Block> chain = Chain(s.pc());
  ASSERT_EQ(chain.size(), 10u);
  // DOS's own data, the shell with its environment, the resident programs,
  // VELKOR's environment and its own block, the free rest.
  const char* const owners[] = {"DOS",   "COMMAND", "COMMAND", "KEYB",   "DOSKEY",
                                "MOUSE", "NET",     "VELKOR",  "VELKOR", "frei"};
  const char* const kinds[] = {"DOS-Daten", "Programm", "Umgebung", "Programm", "Programm",
                               "Programm",  "Programm", "Umgebung", "Programm", "frei"};
  for (size_t i = 0; i < chain.size(); ++i) {
    int row = static_cast<int>(i + 1);
    EXPECT_EQ(LabelAt(p, row), Hex(chain[i].segment) + "  " + owners[i]) << row;
    char size[32];
    snprintf(size, sizeof size, "%7u Byte", chain[i].size * 16u);
    EXPECT_EQ(ResultAt(p, row), size) << row;
    EXPECT_EQ(SourceAt(p, row), kinds[i]) << row;
  }
  EXPECT_EQ(LabelAt(p, 11), "");
  EXPECT_EQ(p.Text(5, 23, 73), "Zeilen 1-10 von 10            Blöcke: 10               DOS-Funktion 52h  ");
  EXPECT_EQ(p.Text(16, 25, 8), "<Escape>");
  EXPECT_EQ(p.Text(40, 25, 36), "<Cursor>  <Bild auf/ab>  <Pos1/Ende>");
}

// What breaks a chain, as a fixture on the PC's own chain: the rows the
// page shows from the fault on.
TEST(MemoryBlocksPage, ABrokenChainEndsWithARowThatSaysWhere) {
  struct Case {
    const char* name;
    std::function<void(sim::Pc&)> breakIt;
    int faultRow;
    std::string label, source;
    size_t atBlock;  // the block of the chain named in the fault's row
  };
  std::vector<Case> cases = {
      {"a block without its signature",
       [](sim::Pc& pc) { pc.Store8(sim::Pc::Linear(Chain(pc)[3].segment, 0), 'X'); }, 4,
       "Kette gestört bei", "keine Kennung", 3},
      {"the last block's size past the first megabyte",
       [](sim::Pc& pc) {
         Block last = Chain(pc).back();
         last.size = 0xFFF0;
         WriteBlock(pc, last);
       },
       11, "Kette gestört bei", "über 1 MB hinaus", 9},
      {"a block's size that wraps to the bottom of memory",
       [](sim::Pc& pc) {
         Block b = Chain(pc)[1];
         b.size = static_cast<uint16_t>(0x10000 - b.segment - 1 + 0x20);
         WriteBlock(pc, b);
       },
       3, "Kette gestört bei", "über 1 MB hinaus", 1},
      {"an upper chain whose head lies in memory walked before",
       [](sim::Pc& pc) { pc.Store16(Lists(pc) + 0x66, Chain(pc)[2].segment); }, 11, "Kette gestört bei",
       "Schleife", 2},
  };
  for (const Case& c : cases) {
    vt::Session s("vga-at");
    std::vector<Block> before;
    s.Do([&](sim::Pc& pc) {
      before = Chain(pc);
      c.breakIt(pc);
      pc.readsPastMegabyte = 0;
    });
    s.Keys("s").Idle().Snap();
    s.Run({"/X"});
    const vt::Snapshot& p = s.snap(0);
    EXPECT_EQ(LabelAt(p, c.faultRow), c.label) << c.name << "\n" << p.Dump();
    EXPECT_EQ(ResultAt(p, c.faultRow), Hex(before[c.atBlock].segment)) << c.name;
    EXPECT_EQ(SourceAt(p, c.faultRow), c.source) << c.name;
    EXPECT_EQ(LabelAt(p, c.faultRow + 1), "") << c.name;
    EXPECT_EQ(s.pc().readsPastMegabyte, 0u) << c.name;
    // The rows before the fault are the chain's blocks.
    for (int row = 1; row < c.faultRow; ++row)
      EXPECT_EQ(LabelAt(p, row).substr(0, 5), Hex(before[row - 1].segment)) << c.name << " row " << row;
  }
}

TEST(MemoryBlocksPage, UpperMemoryBlocksFollowLinkedOrNot) {
  // DOS 5's upper chain: the link block at 9FFFh (DOS's "SC") over the
  // adapters' memory, a program loaded high, a free block.
  auto upper = [](bool linked) {
    return [linked](sim::Pc& pc) {
      Block last = Chain(pc).back();
      last.size = static_cast<uint16_t>(0x9FFF - last.segment - 1);
      last.signature = linked ? 'M' : 'Z';
      WriteBlock(pc, last);
      WriteBlock(pc, {0x9FFF, 'M', 0x0008, 0xD000 - 0xA000});
      pc.StoreBytes(sim::Pc::Linear(0x9FFF, 8), "SC\0\0\0\0\0\0", 8);
      WriteBlock(pc, {0xD000, 'M', 0xD001, 0x0100});
      pc.StoreBytes(sim::Pc::Linear(0xD000, 8), "MOUSE\0\0\0", 8);
      WriteBlock(pc, {0xD101, 'Z', 0x0000, 0x0EFE});
      pc.Store16(Lists(pc) + 0x66, 0x9FFF);
    };
  };
  for (bool linked : {true, false}) {
    vt::Snapshot p = PageS("vga-at", upper(linked));
    EXPECT_EQ(SourceAt(p, 10), "frei") << linked << "\n" << p.Dump();
    EXPECT_EQ(LabelAt(p, 11), "9FFFh  DOS") << linked;
    EXPECT_EQ(SourceAt(p, 11), "DOS-Code (UMB)") << linked;
    EXPECT_EQ(LabelAt(p, 12), "D000h  MOUSE") << linked;
    EXPECT_EQ(SourceAt(p, 12), "Programm (UMB)") << linked;
    EXPECT_EQ(ResultAt(p, 12), "   4096 Byte") << linked;
    EXPECT_EQ(SourceAt(p, 13), "frei (UMB)") << linked;
    EXPECT_EQ(LabelAt(p, 14), "") << linked;
    EXPECT_EQ(p.Text(35, 23, 10), "Blöcke: 13") << linked;
  }
}

TEST(MemoryBlocksPage, NamesFromTheEnvironmentBeforeDos4) {
  // DOS 3.30 keeps no names in its blocks: the path behind the environment.
  std::vector<Block> chain;
  vt::Snapshot p = PageS("xt", [&chain](sim::Pc& pc) {
    chain = Chain(pc);
    uint16_t environment = pc.Read16(sim::Pc::Linear(chain[4].owner, 0x2C));
    const char env[] = "COMSPEC=C:\\COMMAND.COM\0PATH=C:\\DOS\0\0\x01\0C:\\TOOLS\\VELKOR.EXE";
    pc.StoreBytes(sim::Pc::Linear(environment, 0), env, sizeof env);
  });
  ASSERT_EQ(chain.size(), 6u);
  EXPECT_EQ(LabelAt(p, 4), Hex(chain[3].segment) + "  VELKOR") << p.Dump();
  EXPECT_EQ(LabelAt(p, 5), Hex(chain[4].segment) + "  VELKOR");
  // The shell's environment holds no path: its owner by its PSP.
  EXPECT_EQ(LabelAt(p, 2), Hex(chain[1].segment) + "  PSP " + Hex(chain[1].owner));
}

// Enough blocks to scroll: the free rest cut into small free blocks.
void ManyBlocks(sim::Pc& pc) {
  Block last = Chain(pc).back();
  uint32_t end = last.segment + last.size + 1u;
  uint16_t s = last.segment;
  for (int i = 0; i < 24; ++i) {
    WriteBlock(pc, {s, 'M', 0, 0x000F});
    s = static_cast<uint16_t>(s + 0x10);
  }
  WriteBlock(pc, {s, 'Z', 0, static_cast<uint16_t>(end - s - 1)});
}

TEST(MemoryBlocksPage, CursorKeysPagesHomeAndEndMoveThroughTheList) {
  using namespace sim::key;
  // 9 blocks, then 25 free ones: 34 in all, 14 a view; last view from 21.
  struct Step {
    uint16_t key;
    int first;  // the entry in row 1, 1 on
  } steps[] = {
      {0, 1}, {kDown, 2}, {kPageDown, 16}, {kPageDown, 21}, {kDown, 21}, {kUp, 20},
      {kHome, 1}, {kUp, 1}, {kEnd, 21}, {kPageUp, 7}, {kPageUp, 1},
  };
  vt::Session s("vga-at");
  std::vector<std::string> segments;
  std::vector<std::string> labels;
  s.Do([&](sim::Pc& pc) {
    ManyBlocks(pc);
    const char* const owners[] = {"DOS", "COMMAND", "COMMAND", "KEYB", "DOSKEY", "MOUSE", "NET", "VELKOR", "VELKOR"};
    for (const Block& b : Chain(pc)) {
      segments.push_back(Hex(b.segment));
      labels.push_back(Hex(b.segment) + "  " + (labels.size() < 9 ? owners[labels.size()] : "frei"));
    }
  });
  s.Keys("s").Idle();
  for (const Step& st : steps) {
    if (st.key) s.Key(st.key);
    s.Idle().Snap();
  }
  s.Run({"/X"});
  ASSERT_EQ(segments.size(), 34u);
  for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
    const vt::Snapshot& p = s.snap(i);
    int first = steps[i].first;
    EXPECT_EQ(LabelAt(p, 1).substr(0, 5), segments[first - 1]) << "step " << i << "\n" << p.Dump();
    EXPECT_EQ(LabelAt(p, 14).substr(0, 5), segments[first + 12]) << "step " << i;
    char where[40];
    snprintf(where, sizeof where, "Zeilen %d-%d von 34", first, first + 13);
    EXPECT_EQ(LabelAt(p, 15), where) << "step " << i;
    // Every field whole: a shorter entry scrolled into a row keeps nothing
    // of the longer one that stood there ("COMMAND" under "frei").
    for (int row = 1; row <= 14; ++row) {
      std::string label = labels[first + row - 2];
      EXPECT_EQ(p.Text(5, row + 8, 25), label + std::string(25 - label.size(), ' ')) << "step " << i << " row " << row;
    }
  }
}

}  // namespace
