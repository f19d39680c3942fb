// DOS's critical error while VELKOR.EXE runs: a call typed on page P opens a
// file on a drive that is not ready. VELKOR's interrupt 24h handler answers
// Fail, so DOS hands the error back to the call: the page shows it in the
// output registers and goes on, and Escape, Escape still ends cleanly.
//
// DOSBox's own DOS never raises interrupt 24h: the open of "B:X" on a drive
// it has not mounted just returns 0003h, path not found. So the helper
// plays DOS's part for drive B: and raises it as DOS does (NotReadyDrive).
#include <gtest/gtest.h>

#include <string>

#include "platform/simulated/keys.h"
#include "tests/dos/dosbox_session.h"

namespace {

using sim::key::kDown;
using sim::key::kEnter;
using sim::key::kEscape;
using sim::key::kF10;
using sim::key::kHome;

// Screen rows of page P's entries.
const int kAl = 8, kAh = 9, kDl = 14, kDh = 15, kFlags = 23;

std::string Input(const vt::Snapshot& s, int row) { return s.Text(15, row, 17); }
std::string Output(const vt::Snapshot& s, int row) { return s.Text(40, row, 17); }
std::string Padded(const std::string& v) { return v + std::string(17 - v.size(), ' '); }

// The entry n steps below AL gets a value, typed in the current base.
vt::DosboxSession& SetEntry(vt::DosboxSession& s, int n, const std::string& digits) {
  s.Key(kHome);
  for (int i = 0; i < n; ++i) s.Key(kDown);
  s.Idle().Key(kEnter).Keys(digits).Key(kEnter).Idle();
  return s;
}

// The path "B:X" in the BIOS's intercommunication area, 0000h:04F0h.
vt::DosboxSession& PutPath(vt::DosboxSession& s) {
  const char path[] = "B:X";
  for (uint16_t i = 0; i < sizeof path; ++i) s.SetByte(static_cast<uint16_t>(0x04F0 + i), static_cast<uint8_t>(path[i]));
  return s;
}

TEST(DosboxCriticalError, FailHandsDosErrorToTheCallAndVelkorGoesOn) {
  vt::DosboxSession s;
  s.NotReadyDrive('B');
  PutPath(s.Idle());
  s.Keys("p").Idle().Keys("h").Keys("i21\r").Idle();
  SetEntry(s, 1, "3D");                       // AH: open, AL 00h: for reading
  SetEntry(s, 6, "F0");                       // DS:DX = 0000h:04F0h
  SetEntry(s, 7, "4").Key(kF10).Idle().Snap();  // 0: the failed open
  SetEntry(s, 1, "30").Key(kF10).Idle().Snap();  // 1: the next call, DOS's version
  s.Key(kEscape).Idle().Key(kEscape);
  ASSERT_EQ(s.Run(), 0) << s.final().Dump();
  ASSERT_EQ(s.snaps().size(), 2u) << s.final().Dump();

  const vt::Snapshot& failed = s.snap(0);
  EXPECT_EQ(Output(failed, kAl), Padded("53h")) << failed.Dump();  // "fail on interrupt 24h"
  EXPECT_EQ(Output(failed, kAh), Padded("00h"));
  unsigned long flags = std::stoul(Output(failed, kFlags).substr(0, 4), nullptr, 16);
  EXPECT_EQ(flags & 1u, 1u) << "carry flag clear: " << Output(failed, kFlags);
  EXPECT_EQ(Input(failed, kAh), Padded("3Dh"));
  EXPECT_EQ(Input(failed, kDl), Padded("F0h"));
  EXPECT_EQ(Input(failed, kDh), Padded("04h"));
  EXPECT_EQ(failed.Text(71, 7, 3), "21h");
  EXPECT_EQ(failed.Trimmed(5), "  ║            D I R E K T E R   I N T E R R U P T - A U F R U F             ║");
  EXPECT_EQ(failed.Trimmed(25), "  <B>inär  <O>ktal  <D>ezimal  <H>ex  <R>eset  <I>nterrupt  <F10> Go  <Escape>");

  const vt::Snapshot& next = s.snap(1);  // DOS 5.00 in DOSBox
  EXPECT_EQ(Output(next, kAl), Padded("05h")) << next.Dump();
  EXPECT_EQ(Output(next, kAh), Padded("00h"));

  const vt::Snapshot& f = s.final();
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(f.Trimmed(r), "") << f.Dump();
  EXPECT_EQ(s.result().exitType, 0);  // through function 4Ch, not DOS's own abort
  EXPECT_TRUE(s.ChangedVectors().empty());
}

}  // namespace
