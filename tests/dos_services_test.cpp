// The DOS probes that no page of their own shows yet (the country record,
// the free memory) and the simulated DOS's memory arena behind them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "probes/dos_services.h"
#include "tests/driver/session.h"

namespace {

Registers Dos(sim::Pc& pc, uint16_t ax, uint16_t bx = 0, uint16_t es = 0) {
  Registers r = ZeroRegisters();
  r.ax = ax;
  r.bx = bx;
  r.es = es;
  pc.Interrupt(0x21, r);
  return r;
}

// The segment of the first MCB, from the word before the list of lists.
uint16_t FirstMcb(sim::Pc& pc) {
  Registers r = Dos(pc, 0x5200);
  return pc.Read16(sim::Pc::Linear(r.es, static_cast<uint16_t>(r.bx - 2)));
}

struct Block {
  uint16_t segment, owner, size;
  char kind;
};

std::vector<Block> Arena(sim::Pc& pc) {
  std::vector<Block> blocks;
  uint16_t seg = FirstMcb(pc);
  for (int i = 0; i < 100; ++i) {
    uint32_t a = sim::Pc::Linear(seg, 0);
    Block b{seg, pc.Read16(a + 1), pc.Read16(a + 3), static_cast<char>(pc.Read8(a))};
    blocks.push_back(b);
    if (b.kind != 'M') break;
    seg = static_cast<uint16_t>(seg + b.size + 1);
  }
  return blocks;
}

// With upper memory blocks the last paragraph below the base memory size
// holds the link block into the upper chain, and the conventional chain
// ends right below it.
TEST(DosMemory, ArenaEndsAtTheBaseMemoryAndItsFreeBlockIsWhatFreeDosMemoryReports) {
  for (const sim::Profile& p : sim::AllProfiles()) {
    vt::Session s(p);
    int16_t free = 0;
    std::vector<Block> blocks;
    s.Idle().Do([&](sim::Pc& pc) {
      blocks = Arena(pc);
      free = FreeDosMemory();
    });
    s.Run();
    ASSERT_FALSE(blocks.empty());
    const Block& last = blocks.back();
    EXPECT_EQ(last.kind, 'Z') << p.name;
    EXPECT_EQ(last.owner, 0) << p.name;
    bool upper = p.machine.memory.upperParagraphs != 0;
    EXPECT_EQ(last.segment + last.size + 1, p.bios.baseMemoryKb * 64 - (upper ? 1 : 0)) << p.name;
    EXPECT_EQ(free, last.size >> 6) << p.name;
    EXPECT_GT(free, 400) << p.name;
  }
}

TEST(DosMemory, AllocationShrinksTheLargestBlockAndEachStrategyPicksItsHole) {
  vt::Session s;
  int16_t after = 0;
  uint16_t freeBefore = 0, holeSmall = 0, holeBig = 0;
  const uint16_t top = 0xA000;  // 640 KB
  std::vector<uint16_t> got;
  s.Idle().Do([&](sim::Pc& pc) {
    freeBefore = Arena(pc).back().size;
    // Four blocks, then the second (800h) and the fourth (200h) freed again.
    uint16_t a = Dos(pc, 0x4800, 0x0100).ax;
    uint16_t b = Dos(pc, 0x4800, 0x0800).ax;
    uint16_t c = Dos(pc, 0x4800, 0x0100).ax;
    uint16_t d = Dos(pc, 0x4800, 0x0200).ax;
    Dos(pc, 0x4800, 0x0100);  // keeps the fourth hole apart from the free rest
    after = FreeDosMemory();
    EXPECT_EQ(b, a + 0x101);
    EXPECT_EQ(c, b + 0x801);
    EXPECT_EQ(d, c + 0x101);
    EXPECT_FALSE(Dos(pc, 0x4900, 0, b).flags & Registers::kCarryFlag);
    Dos(pc, 0x4900, 0, d);
    holeBig = b;
    holeSmall = d;
    for (uint16_t fit : {0, 1, 2}) {
      Dos(pc, 0x5801, fit);
      uint16_t at = Dos(pc, 0x4800, 0x0080).ax;
      got.push_back(at);
      Dos(pc, 0x4900, 0, at);
    }
  });
  s.Run();
  // Five blocks of 100h+800h+100h+200h+100h paragraphs and their MCBs.
  EXPECT_EQ(after, (freeBefore - 0x0D05) >> 6);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], holeBig);              // first fit: the first hole
  EXPECT_EQ(got[1], holeSmall);            // best fit: the smallest that fits
  EXPECT_EQ(got[2], top - 0x80);           // last fit: the top of the last one
}

TEST(DosMemory, OnlyTheNotEnoughMemoryAnswerGivesASize) {
  struct Case {
    const char* what;
    std::function<void(sim::Pc&)> change;
    int16_t expected;
  } cases[] = {
      {"a DOS that answers AX = 0", [](sim::Pc& pc) { pc.SetDosFunction(0x48, [](Registers& r) { r.ax = 0; }); }, -1},
      {"a destroyed arena (error 7, BX untouched)",
       [](sim::Pc& pc) { pc.Write8(sim::Pc::Linear(FirstMcb(pc), 0), 0x00); }, -1},
      {"a handler that changes nothing", [](sim::Pc& pc) { pc.SetDosFunction(0x48, [](Registers&) {}); }, -1},
      {"error 8 with 3FFh paragraphs free", [](sim::Pc& pc) {
         pc.SetDosFunction(0x48, [](Registers& r) {
           r.ax = 8;
           r.bx = 0x03FF;
           r.flags |= Registers::kCarryFlag;
         });
       }, 15},
  };
  for (const Case& c : cases) {
    vt::Session s;
    int16_t free = 0;
    s.Idle().Do(c.change).Do([&](sim::Pc&) { free = FreeDosMemory(); });
    s.Run();
    EXPECT_EQ(free, c.expected) << c.what;
  }
}

// A DOS that writes its own record, so the test knows every byte.
const uint8_t kFinland[34] = {1, 0, 'E', 'U', 'R', 0, 0, ' ', 0, ',', 0, '.', 0, ':', 0, 3, 2, 1,
                              0x34, 0x12, 0x78, 0x56, ';', 0};

void ServeCountry(sim::Pc& pc, bool refuse) {
  pc.SetDosFunction(0x38, [&pc, refuse](Registers& r) {
    if (refuse) {
      r.ax = 2;
      r.flags |= Registers::kCarryFlag;
      return;
    }
    pc.StoreBytes(sim::Pc::Linear(r.ds, r.dx), kFinland, sizeof kFinland);
    r.bx = 358;
    r.flags &= static_cast<uint16_t>(~Registers::kCarryFlag);
  });
}

TEST(DosCountry, RecordIsReadBackFieldByFieldWithTheWholeCountryCode) {
  vt::Session s;
  CountryInfo info;
  std::memset(&info, 0xEE, sizeof info);
  int16_t code = 0;
  uint8_t low = 0;
  s.Idle().Do([](sim::Pc& pc) { ServeCountry(pc, false); }).Do([&](sim::Pc&) {
    code = GetCountryInfo(info);
    low = DosCountryCode();
  });
  s.Run();
  EXPECT_EQ(code, 358);
  EXPECT_EQ(low, 102);
  EXPECT_EQ(info.dateFormat, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.currencySymbol), 5), std::string("EUR\0\0", 5));
  EXPECT_EQ(info.thousandsSeparator[0], ' ');
  EXPECT_EQ(info.decimalSeparator[0], ',');
  EXPECT_EQ(info.dateSeparator[0], '.');
  EXPECT_EQ(info.timeSeparator[0], ':');
  EXPECT_EQ(info.currencyFormat, 3);
  EXPECT_EQ(info.currencyDecimals, 2);
  EXPECT_EQ(info.timeFormat, 1);
  EXPECT_EQ(info.caseMap.offset, 0x1234);
  EXPECT_EQ(info.caseMap.segment, 0x5678);
  EXPECT_EQ(info.listSeparator[0], ';');
  EXPECT_EQ(info.listSeparator[1], 0);
  EXPECT_EQ(info.reserved[9], 0);
}

TEST(DosCountry, RefusedCallGivesMinusOneAndLeavesTheRecord) {
  vt::Session s;
  CountryInfo info;
  std::memset(&info, 0xEE, sizeof info);
  int16_t code = 0;
  s.Idle().Do([](sim::Pc& pc) { ServeCountry(pc, true); }).Do([&](sim::Pc&) { code = GetCountryInfo(info); });
  s.Run();
  EXPECT_EQ(code, -1);
  EXPECT_EQ(info.dateFormat, 0xEEEE);
  EXPECT_EQ(info.currencySymbol[0], 0xEE);
}

TEST(DosCountry, SimulatedGermanRecordNamesAWorkingCaseMap) {
  vt::Session s;
  CountryInfo info;
  int16_t code = 0;
  Registers up = ZeroRegisters();
  s.Idle().Do([&](sim::Pc& pc) {
    code = GetCountryInfo(info);
    up.ax = 0x0084;  // ä
    pc.FarCall(info.caseMap, up);
  });
  s.Run();
  EXPECT_EQ(code, 49);
  EXPECT_EQ(CountryFieldText(info.currencySymbol, 5), "DM");
  EXPECT_EQ(up.AL(), 0x8E);  // Ä
}

TEST(DosCountry, FieldTextStopsAtTheZeroOrTheFieldsEnd) {
  const uint8_t full[5] = {'A', 'B', 'C', 'D', 'E'};
  const uint8_t shortField[5] = {'k', 'r', 0, 'x', 'y'};
  EXPECT_EQ(CountryFieldText(full, 5), "ABCDE");
  EXPECT_EQ(CountryFieldText(shortField, 5), "kr");
  EXPECT_EQ(CountryFieldText(shortField, 1), "k");
}

}  // namespace
