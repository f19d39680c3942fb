// Pages E and F: the port addresses and timeouts of the BIOS data area,
// live and in the four number bases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/state.h"
#include "tests/driver/session.h"
#include "tests/driver/texts.h"

namespace {

using sim::key::kEscape;

const int kLabel = 5, kResult = 35, kSource = 60;
// Table row i stands on screen row i + 8.
int ScreenRow(int row) { return row + 8; }

std::string Field(const std::string& utf8, int width) {
  return utf8 + std::string(width - vt::Cp(utf8).len, ' ');
}

// Label, result and source of a row, each up to the next column.
void ExpectRow(const vt::Snapshot& s, int row, const std::string& label, const std::string& result,
               const std::string& source) {
  int y = ScreenRow(row);
  EXPECT_EQ(s.Text(kLabel, y, kResult - kLabel), Field(label, kResult - kLabel)) << "row " << row << "\n" << s.Dump();
  EXPECT_EQ(s.Text(kResult, y, kSource - kResult), Field(result, kSource - kResult)) << "row " << row << "\n" << s.Dump();
  EXPECT_EQ(s.Text(kSource, y, 18), Field(source, 18)) << "row " << row;
  EXPECT_EQ(s.AttrOf(kLabel, y, 73), 0x0F) << "row " << row;  // content in high intensity
}

void ExpectEmptyRows(const vt::Snapshot& s) {
  for (int row : {1, 4, 9, 14, 15}) {
    EXPECT_EQ(s.Text(4, ScreenRow(row), 74), std::string(74, ' ')) << "row " << row << "\n" << s.Dump();
    EXPECT_EQ(s.Text(3, ScreenRow(row), 1), "║");
    EXPECT_EQ(s.Text(78, ScreenRow(row), 1), "║");
  }
}

struct PortRow {
  int row;
  const char* label;
  const char* source;
};
const PortRow kAddressRows[] = {
    {5, "Portadresse Seriell 1:", "0000h:0400h Word"},   {6, "Portadresse Seriell 2:", "0000h:0402h Word"},
    {7, "Portadresse Seriell 3:", "0000h:0404h Word"},   {8, "Portadresse Seriell 4:", "0000h:0406h Word"},
    {10, "Portadresse Parallel 1:", "0000h:0408h Word"}, {11, "Portadresse Parallel 2:", "0000h:040Ah Word"},
    {12, "Portadresse Parallel 3:", "0000h:040Ch Word"}, {13, "Portadresse Parallel 4:", "0000h:040Eh Word"},
};
const PortRow kTimeoutRows[] = {
    {5, "Timeout Seriell 1:", "0000h:047Ch Byte"},   {6, "Timeout Seriell 2:", "0000h:047Dh Byte"},
    {7, "Timeout Seriell 3:", "0000h:047Eh Byte"},   {8, "Timeout Seriell 4:", "0000h:047Fh Byte"},
    {10, "Timeout Parallel 1:", "0000h:0478h Byte"}, {11, "Timeout Parallel 2:", "0000h:0479h Byte"},
    {12, "Timeout Parallel 3:", "0000h:047Ah Byte"}, {13, "Timeout Parallel 4:", "0000h:047Bh Byte"},
};

void ExpectCounts(const vt::Snapshot& s, const char* serial, const char* parallel) {
  ExpectRow(s, 2, "Schnittstellen seriell:", serial, "Interrupt 11h");
  ExpectRow(s, 3, "Schnittstellen parallel:", parallel, "Interrupt 11h");
}

// The eight port rows with their results, COM1..COM4 then LPT1..LPT4.
void ExpectPortRows(const vt::Snapshot& s, const PortRow (&rows)[8], const std::vector<std::string>& results) {
  for (int i = 0; i < 8; ++i) ExpectRow(s, rows[i].row, rows[i].label, results[i], rows[i].source);
}

void ExpectFrame(const vt::Snapshot& s, const std::string& title) {
  int len = static_cast<int>(vt::Cp(title).len);
  EXPECT_EQ(s.Text(40 - len / 2, 5, len), title) << s.Dump();
  EXPECT_EQ(s.AttrOf(40 - len / 2, 5, len), 0x0F);
  EXPECT_EQ(s.Text(5, 7, 22), "Erklärung / Bedeutung:");
  EXPECT_EQ(s.Text(35, 7, 9), "Ergebnis:");
  EXPECT_EQ(s.Text(60, 7, 7), "Quelle:");
  EXPECT_EQ(s.Trimmed(25), "        <B>inär     <O>ktal     <D>ezimal     <H>exadezimal     <Escape>");
  EXPECT_EQ(s.Text(3, 4, 1), "╔");
  EXPECT_EQ(s.Attr(3, 4), 0x07);
}

const char kAddressTitle[] = "S C H N I T T S T E L L E N  -  P O R T A D R E S S E N";
const char kTimeoutTitle[] = "S C H N I T T S T E L L E N  -  T I M E O U T";

TEST(PortAddressPage, DecimalThenEveryBaseByItsKey) {
  vt::Session s;
  s.Keys("e").Idle().Snap();
  for (const char* key : {"h", "o", "b", "d"}) s.Keys(key).Idle().Snap();
  s.Run();
  ExpectFrame(s.snap(0), kAddressTitle);
  struct Shot {
    std::vector<std::string> results;
  } shots[] = {
      {{"001016d", "000760d", "000000d", "000000d", "000888d", "000000d", "000000d", "000000d"}},
      {{"03F8h", "02F8h", "0000h", "0000h", "0378h", "0000h", "0000h", "0000h"}},
      {{"001770o", "001370o", "000000o", "000000o", "001570o", "000000o", "000000o", "000000o"}},
      {{"0000001111111000b", "0000001011111000b", "0000000000000000b", "0000000000000000b",
        "0000001101111000b", "0000000000000000b", "0000000000000000b", "0000000000000000b"}},
      {{"001016d", "000760d", "000000d", "000000d", "000888d", "000000d", "000000d", "000000d"}},
  };
  for (size_t i = 0; i < 5; ++i) {
    const vt::Snapshot& shot = s.snap(i);
    ExpectCounts(shot, "2", "1");  // the counts stay decimal
    ExpectPortRows(shot, kAddressRows, shots[i].results);
    ExpectEmptyRows(shot);
  }
}

TEST(PortTimeoutPage, DecimalAndAfterH) {
  vt::Session s;
  s.Keys("f").Idle().Snap().Keys("h").Idle().Snap().Keys("o").Idle().Snap();
  s.Run();
  ExpectFrame(s.snap(0), kTimeoutTitle);
  ExpectCounts(s.snap(0), "2", "1");
  ExpectPortRows(s.snap(0), kTimeoutRows,
                 {"000001d", "000001d", "000001d", "000001d", "000020d", "000020d", "000020d", "000020d"});
  ExpectEmptyRows(s.snap(0));
  ExpectCounts(s.snap(1), "2", "1");
  ExpectPortRows(s.snap(1), kTimeoutRows, {"01h", "01h", "01h", "01h", "14h", "14h", "14h", "14h"});
  ExpectEmptyRows(s.snap(1));
  ExpectPortRows(s.snap(2), kTimeoutRows, {"001o", "001o", "001o", "001o", "024o", "024o", "024o", "024o"});
}

TEST(PortPages, WhatEachMachineHasRegistered) {
  struct Case {
    const char* profile;
    const char *serial, *parallel;
    std::vector<std::string> addresses;
  } cases[] = {
      {"vga-at", "2", "1", {"03F8h", "02F8h", "0000h", "0000h", "0378h", "0000h", "0000h", "0000h"}},
      {"xt", "1", "1", {"03F8h", "0000h", "0000h", "0000h", "0378h", "0000h", "0000h", "0000h"}},
      {"mono", "2", "1", {"03F8h", "02F8h", "0000h", "0000h", "03BCh", "0000h", "0000h", "0000h"}},
  };
  for (const Case& c : cases) {
    vt::Session s(c.profile);
    s.Keys("eh").Idle().Snap();
    s.Run();
    SCOPED_TRACE(c.profile);
    ExpectCounts(s.snap(0), c.serial, c.parallel);
    ExpectPortRows(s.snap(0), kAddressRows, c.addresses);
  }
}

TEST(PortPages, ChangesInTheDataAreaShowOnTheNextCycle) {
  vt::Session s;
  s.Keys("e").Idle().Snap();
  s.Do([](sim::Pc& pc) {
    pc.Store16(0x404, 0x3E8);  // COM3 appears
    pc.Store16(0x408, 0);      // LPT1 goes
    pc.Store16(0x410, 0xC663); // 3 COM, 3 LPT
  });
  s.Idle().Snap().Key(kEscape).Idle().Keys("f").Idle().Snap();
  s.Do([](sim::Pc& pc) { pc.Store8(0x47E, 0xFF); });
  s.Idle().Snap();
  s.Run();
  EXPECT_EQ(s.snap(0).Text(kResult, ScreenRow(7), 7), "000000d");
  ExpectCounts(s.snap(1), "3", "3");
  ExpectRow(s.snap(1), 7, "Portadresse Seriell 3:", "001000d", "0000h:0404h Word");
  ExpectRow(s.snap(1), 10, "Portadresse Parallel 1:", "000000d", "0000h:0408h Word");
  ExpectRow(s.snap(2), 7, "Timeout Seriell 3:", "000001d", "0000h:047Eh Byte");
  ExpectRow(s.snap(3), 7, "Timeout Seriell 3:", "000255d", "0000h:047Eh Byte");
}

TEST(PortPages, EscapeReturnsToTheMenuWithTheBaseKept) {
  vt::Session s;
  s.Keys("eh").Idle().Key(kEscape).Idle().Snap();
  s.Run();
  EXPECT_EQ(s.snap(0).Text(5, 9, 29), "< E > - Schnittstellen: Ports");
  EXPECT_EQ(DisplayBase, 'h');
}

// The trace as it stands whenever the program waits: the text over the top
// border and the virtual time, one entry per step.
struct Trace {
  std::vector<std::string> steps;
  std::vector<int64_t> times;
};

void RecordTrace(vt::Session& s, Trace& trace) {
  sim::Pc& pc = s.pc();
  auto previous = pc.onIdle;
  pc.onIdle = [previous, &trace, &pc](sim::IdleKind kind) {
    if (kind == sim::IdleKind::Wait) {
      std::string shown = vt::Capture(pc).Text(4, 4, 14);
      if (trace.steps.empty() || trace.steps.back() != shown) {
        trace.steps.push_back(shown);
        trace.times.push_back(pc.clock().Now());
      }
    }
    previous(kind);
  };
}

TEST(PortPages, TestModeShowsEachStepOverTheTopBorder) {
  const std::vector<std::string> cycle = {"Teststatus:  2", "Teststatus:  3", "Teststatus:  5",
                                          "Teststatus:  6", "Teststatus:  7", "Teststatus:  8",
                                          "Teststatus: 10", "Teststatus: 11", "Teststatus: 12",
                                          "Teststatus: 13"};
  for (const char* page : {"e", "f"}) {
    SCOPED_TRACE(page);
    vt::Session s;
    Trace trace;
    RecordTrace(s, trace);
    s.Keys(page).Idle(3).Snap();
    s.Run({"/D"});
    std::vector<std::string> expected = cycle;
    for (const std::string& step : cycle) expected.push_back(step);
    ASSERT_GE(trace.steps.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(trace.steps.begin(), trace.steps.begin() + expected.size()), expected);
    for (size_t i = 1; i < expected.size(); ++i) EXPECT_EQ(trace.times[i] - trace.times[i - 1], 100000) << i;
    // From the second cycle on the last step stays over the border.
    const vt::Snapshot& shot = s.snap(0);
    EXPECT_EQ(shot.Text(3, 4, 16), "╔Teststatus: 13═");
    EXPECT_EQ(shot.AttrOf(4, 4, 14), 0x0F);
    ExpectCounts(shot, "2", "1");
  }
}

TEST(PortPages, NoTraceWithoutTestMode) {
  vt::Session s;
  Trace trace;
  RecordTrace(s, trace);
  s.Keys("e").Idle(3).Snap();
  s.Run();
  EXPECT_TRUE(trace.steps.empty());
  EXPECT_EQ(s.snap(0).Text(3, 4, 16), "╔═══════════════");
}

}  // namespace
