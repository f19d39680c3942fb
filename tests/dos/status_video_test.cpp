// Pages B, D and G of VELKOR.EXE in DOSBox: its CMOS clock, its video
// adapters, the bit panels on a real text screen.
#include <gtest/gtest.h>

#include <regex>

#include "platform/simulated/keys.h"
#include "tests/dos/dosbox_session.h"

namespace {

using sim::key::kEscape;

std::string ResultOf(const vt::Snapshot& s, int row) { return s.Text(35, row + 8, 21); }
std::string Field(std::string text) {
  text.resize(21, ' ');
  return text;
}

TEST(DosboxCmosPage, TheClockRuns) {
  vt::DosboxSession s;
  s.Keys("b").Idle(2).Snap().Wait(1500).Idle(1).Snap().Key(kEscape).Idle().Key(kEscape);
  ASSERT_EQ(s.Run(), 0);
  const std::regex time("[0-2][0-9]:[0-5][0-9]:[0-5][0-9] {13}");
  const std::string before = ResultOf(s.snap(0), 2), after = ResultOf(s.snap(1), 2);
  EXPECT_TRUE(std::regex_match(before, time)) << s.snap(0).Dump();
  EXPECT_TRUE(std::regex_match(after, time)) << after;
  EXPECT_NE(before, after);
  EXPECT_TRUE(std::regex_match(ResultOf(s.snap(0), 1), std::regex("[0-3][0-9]\\.[01][0-9]\\.[0-9]{2} {13}")));
  EXPECT_EQ(ResultOf(s.snap(0), 8), Field("640 KB"));
}

TEST(DosboxVideoPage, ShowsEachAdaptersState) {
  struct Case {
    const char* machine;
    const char* bios, *number, *data, *height, *port;
  } cases[] = {
      {"vgaonly", "80x25 Color", "3", "CGA 80x25 Color", "16", "980"},
      {"ega", "80x25 Color", "3", "CGA 80x25 Color", "14", "980"},
      {"hercules", "80x25 Monochrom", "7", "Text Monochrom", "14", "948"},
  };
  for (const Case& c : cases) {
    vt::DosboxSession s(c.machine);
    s.Keys("d").Idle(2).Snap().Key(kEscape).Idle().Key(kEscape);
    ASSERT_EQ(s.Run(), 0) << c.machine;
    const vt::Snapshot& d = s.snap(0);
    EXPECT_EQ(ResultOf(d, 2), Field(c.bios)) << c.machine << "\n" << d.Dump();
    EXPECT_EQ(ResultOf(d, 3), Field(c.number)) << c.machine;
    EXPECT_EQ(ResultOf(d, 4), Field(c.data)) << c.machine;
    EXPECT_EQ(ResultOf(d, 7), Field("80")) << c.machine;
    EXPECT_EQ(ResultOf(d, 9), Field(c.height)) << c.machine;
    EXPECT_EQ(ResultOf(d, 13), Field(c.port)) << c.machine;
    EXPECT_TRUE(std::regex_match(ResultOf(d, 14), std::regex("[01]{8} {13}"))) << c.machine;
  }
}

TEST(DosboxStatusPages, PanelsAndCursorOnTheTextScreen) {
  vt::DosboxSession s;
  s.Keys("g").Idle(2).Snap().Key(sim::key::kHome).Idle(2).Snap().Key(kEscape).Idle().Key(kEscape);
  ASSERT_EQ(s.Run(), 0);
  const vt::Snapshot& g = s.snap(0);
  EXPECT_EQ(g.Text(10, 9, 8), "       ▼") << g.Dump();
  EXPECT_EQ(g.Text(44, 9, 8), "       ▼");
  EXPECT_EQ(g.Text(10, 15, 24), "│││││││└─ Timeout-Fehler");
  EXPECT_EQ(g.Attr(20, 15), 0x07);
  EXPECT_EQ(g.Attr(20, 22), 0x0F);
  EXPECT_EQ(g.Text(34, 23, 8), "* wenn 1");
  // DOSBox has no parallel port: the BIOS status and the result are zero.
  EXPECT_EQ(g.Text(5, 10, 13), "     00000000");
  EXPECT_EQ(g.Text(35, 10, 17), "         00000000");
  const vt::Snapshot& home = s.snap(1);
  EXPECT_EQ(home.Text(10, 9, 8), "▼       ");
  EXPECT_EQ(home.Attr(13, 22), 0x07);
  EXPECT_EQ(home.Attr(20, 15), 0x0F);
}

}  // namespace
