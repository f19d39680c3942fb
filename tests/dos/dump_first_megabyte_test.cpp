// Page J in DOSBox with the A20 gate open, as it is under DOS with HIMEM and
// DOS=HIGH: a segment typed near the top of memory reaches past 1 MB, and
// the page must still show the first megabyte, the bytes its Absolut field
// names, as it does with the gate closed and on the simulated PC.
#include <gtest/gtest.h>

#include <string>

#include "platform/simulated/keys.h"
#include "tests/dos/dosbox_session.h"

namespace {

using sim::key::kEscape;

const int kHeaderRow = 7, kFirstDumpRow = 8;

// The bytes and characters of the 16 dump rows, without their labels.
std::string DumpBytes(const vt::Snapshot& s) {
  std::string rows;
  for (int k = 0; k < 16; ++k) rows += s.Text(11, kFirstDumpRow + k, 67) + "\n";
  return rows;
}

TEST(DumpFirstMegabyte, AddressesBeyondOneMegabyteWrapAroundEvenWithTheA20GateOpen) {
  struct Case {
    const char* typed;     // after the gate is open
    const char* absolute;  // what the Absolut field shows
    const char* below;     // the header line once A and Enter have taken that address
  };
  const Case cases[] = {
      // 100000h and up: the vector table and the memory above it.
      {"sff00\ro1000\r", "00000", "Segment: 0000h       Offset: 0000h       Absolut: 00000h"},
      {"sff00\rof000\r", "0E000", "Segment: 0000h       Offset: E000h       Absolut: 0E000h"},
      {"sf100\rof000\r", "00000", "Segment: 0000h       Offset: 0000h       Absolut: 00000h"},
      // Below 1 MB nothing changes.
      {"sff00\ro0000\r", "FF000", "Segment: F000h       Offset: F000h       Absolut: FF000h"},
  };
  for (const Case& c : cases) {
    vt::DosboxSession s;
    s.PortOut(0x92, 0x02).Keys("j").Idle().Keys(c.typed).Idle().Snap();
    s.Keys("a\r").Idle().Snap().Key(kEscape).Idle().Key(kEscape);
    ASSERT_EQ(s.Run(), 0) << c.typed;
    const vt::Snapshot& typed = s.snap(0);
    const vt::Snapshot& below = s.snap(1);
    EXPECT_EQ(typed.Text(63, kHeaderRow, 5), c.absolute) << c.typed << "\n" << typed.Dump();
    EXPECT_EQ(below.Text(13, kHeaderRow, 56), c.below) << c.typed << "\n" << below.Dump();
    EXPECT_EQ(DumpBytes(typed), DumpBytes(below)) << c.typed << "\n" << typed.Dump() << below.Dump();
  }
}

}  // namespace
