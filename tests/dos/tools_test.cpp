// Pages J and P of VELKOR.EXE in DOSBox: the dump shows DOSBox's own memory,
// and the interrupt call runs DOSBox's BIOS and DOS.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/simulated/keys.h"
#include "tests/dos/dosbox_session.h"

namespace {

using sim::key::kDown;
using sim::key::kEnter;
using sim::key::kEscape;
using sim::key::kF10;
using sim::key::kHome;

const int kHeaderRow = 7, kFirstDumpRow = 8;

std::string Hex(unsigned v) {
  char b[4];
  snprintf(b, sizeof b, "%02X", v & 0xFF);
  return b;
}
// The 16 bytes of a dump row, blanks removed.
std::string RowBytes(const vt::Snapshot& s, int k) {
  std::string r;
  for (char c : s.Text(11, kFirstDumpRow + k, 49))
    if (c != ' ') r += c;
  return r;
}
std::string Output(const vt::Snapshot& s, int row) { return s.Text(40, row, 17); }
std::string Padded(const std::string& v) { return v + std::string(17 - v.size(), ' '); }

// On page P, from any entry: the entry n steps below AL gets a value.
vt::DosboxSession& SetEntry(vt::DosboxSession& s, int n, const std::string& digits) {
  s.Key(kHome);
  for (int i = 0; i < n; ++i) s.Key(kDown);
  s.Idle().Key(kEnter).Keys(digits).Key(kEnter).Idle();
  return s;
}

TEST(DosboxMemoryDump, ShowsTheVectorTableTheTicksAndTheScreen) {
  vt::DosboxSession s;
  s.Keys("j").Idle(2).Snap();
  s.Keys("o0400\r").Idle(2).Snap().Wait(300).Idle(2).Snap();
  s.Keys("sb800\ro0000\r").Idle(2).Snap();
  // The vector of interrupt 21h as DOS gives it, for comparison with the dump.
  s.Key(kEscape).Idle().Keys("p").Idle().Keys("h").Keys("i21\r").Idle();
  SetEntry(s, 1, "35");
  SetEntry(s, 0, "21").Key(kF10).Idle().Snap();
  s.Key(kEscape).Idle().Key(kEscape);
  EXPECT_EQ(s.Run(), 0);

  const vt::Snapshot& ivt = s.snap(0);
  EXPECT_EQ(ivt.Text(13, kHeaderRow, 56), "Segment: 0000h       Offset: 0000h       Absolut: 00000h")
      << ivt.Dump();
  EXPECT_EQ(ivt.Text(4, kFirstDumpRow + 15, 4), "00F0");
  const vt::Snapshot& dos = s.snap(4);
  std::string bx = Output(dos, 10).substr(0, 2) + Output(dos, 11).substr(0, 2);  // BL, BH
  std::string es = Output(dos, 21).substr(0, 4);
  EXPECT_EQ(RowBytes(ivt, 8).substr(8, 8),
            bx.substr(0, 2) + bx.substr(2, 2) + es.substr(2, 2) + es.substr(0, 2))
      << ivt.Dump() << dos.Dump();

  // The tick count at 0000h:046Ch runs on while it is watched.
  EXPECT_EQ(s.snap(1).Text(4, kFirstDumpRow + 6, 4), "0460") << s.snap(1).Dump();
  EXPECT_NE(RowBytes(s.snap(1), 6).substr(24, 8), RowBytes(s.snap(2), 6).substr(24, 8));

  // B800h:0000h is the top row of the screen itself: character, attribute.
  const vt::Snapshot& screen = s.snap(3);
  EXPECT_EQ(screen.Text(13, kHeaderRow, 56), "Segment: B800h       Offset: 0000h       Absolut: B8000h");
  std::string cells;
  for (int c = 1; c <= 8; ++c) cells += Hex(screen.Char(c, 1)) + Hex(screen.Attr(c, 1));
  EXPECT_EQ(RowBytes(screen, 0), cells) << screen.Dump();
}

TEST(DosboxInterruptCall, RunsBiosAndDosAndRefusesTheTerminateInterrupt) {
  vt::DosboxSession s;
  s.Keys("p").Idle().Keys("h").Keys("i12\r").Idle().Key(kF10).Idle().Snap();
  s.Keys("i21\r").Idle();
  SetEntry(s, 1, "30").Key(kF10).Idle().Snap();
  s.Keys("r").Keys("i20\r").Idle().Key(kF10).Idle().Snap().Key(kDown).Idle().Snap();
  s.Keys("i1b\r").Idle().Key(kF10).Idle().Snap().Keys("x").Idle();  // VELKOR's own Ctrl-Break hook
  s.Key(kEscape).Idle().Key(kEscape);
  EXPECT_EQ(s.Run(), 0);

  const vt::Snapshot& memory = s.snap(0);  // 640 KB = 0280h
  EXPECT_EQ(Output(memory, 8), Padded("80h")) << memory.Dump();
  EXPECT_EQ(Output(memory, 9), Padded("02h"));
  const vt::Snapshot& version = s.snap(1);  // DOS 5.00, OEM FFh
  EXPECT_EQ(Output(version, 8), Padded("05h")) << version.Dump();
  EXPECT_EQ(Output(version, 9), Padded("00h"));
  EXPECT_EQ(Output(version, 11), Padded("FFh"));
  EXPECT_EQ(s.snap(2).Trimmed(25), std::string(24, ' ') + "Keine gültige Interrupt-Nummer")
      << s.snap(2).Dump();
  EXPECT_EQ(s.snap(3).Text(11, 10, 3), "<=>");  // Down, which dismissed it, moved AH to BL
  EXPECT_EQ(s.snap(4).Trimmed(25), s.snap(2).Trimmed(25)) << s.snap(4).Dump();
  EXPECT_TRUE(s.ChangedVectors().empty());
}

// Interrupts 11h and 12h of DOSBox's BIOS return with IRET and leave the
// flags alone: page P shows the flags the call was made with, IF set as a
// program's INT pushes them (VELKOR holds interrupts off around the call),
// the status flags clear, the typed Flags not loaded. DOSBox's real mode
// keeps IOPL 3 and NT set in every flags word, 7000h.
TEST(DosboxInterruptCall, TheFlagsAfterACallThatReturnsWithIretAreTheFlagsItWasMadeWith) {
  vt::DosboxSession s;
  s.Keys("p").Idle().Keys("h");
  for (const char* number : {"11", "12"}) {
    s.Keys("r");
    s.Key(sim::key::kEnd).Idle().Key(kEnter).Keys("FFFF").Key(kEnter).Idle();  // Flags
    s.Keys(std::string("i") + number + "\r").Idle().Key(kF10).Idle().Snap();
  }
  s.Key(kEscape).Idle().Key(kEscape);
  EXPECT_EQ(s.Run(), 0);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(Output(s.snap(i), 23), Padded("7202h")) << s.snap(i).Dump();
    EXPECT_EQ(s.snap(i).Text(15, 23, 5), "FFFFh") << "the typed Flags";
  }
}

}  // namespace
