// Pages G and H: the printer and serial status bits, the two bit panels with
// their cursor, and the live devices behind them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/state.h"
#include "platform/simulated/ports.h"
#include "tests/driver/session.h"

namespace {

using namespace sim::key;

const int kHigh = 0x0F, kLow = 0x07;  // the attributes of the default start colours
const int kMarkerRow = 9, kBarRow = 14, kLegendRow = 23;  // screen rows (window rows 6, 11, 20)
const int kPanels[2] = {10, 44};

// The text of a label at panel x for bit q-1, as it starts on its row.
int LabelColumn(int x, int q) { return x + 11 - q; }
int LabelRow(int q) { return kBarRow + q; }

// Column of the marker in the panel at x, or 0 when there is none or more than one.
int MarkerColumn(const vt::Snapshot& s, int x) {
  int found = 0;
  for (int c = x; c < x + 8; ++c) {
    if (s.Char(c, kMarkerRow) == 0x1F) {
      if (found) return 0;
      found = c;
    } else if (s.Char(c, kMarkerRow) != ' ') {
      return 0;
    }
  }
  return found;
}

struct Page {
  const char* key;
  const char* title;
  const char* heads[3];
  const char* left[8];
  const char* right[8];
};
const Page kPages[] = {
    {"g", "S T A T U S  -  P A R A L L E L",
     {"   Interrupt 17h", "       Port-Register", "Schnittstelle"},
     {"Timeout-Fehler", "(reserviert)", "(reserviert)", "Ausgabe-Fehler   *", "Online / Selected",
      "Kein Papier", "Empfangsbestätigung *", "Nicht beschäftigt"},
     {"(reserviert)", "(reserviert)", "(reserviert)", "Ausgabe-Fehler   *", "Online / Selected",
      "Kein Papier", "Empfangsbestätigung *", "Nicht beschäftigt"}},
    {"h", "S T A T U S  -  S E R I E L L",
     {" Übertragungs-Status", "       Modem-Status", "Schnittstelle"},
     {"Daten vorhanden", "Datenüberlauf", "Paritäts-Fehler", "Protokoll-Fehler", "Unterbrechung",
      "Halteregister frei", "Schieberegister frei", "Timeout-Fehler"},
     {"Sendebereit (delta)", "Modem bereit (delta)", "Ring-Indikator (delta)", "Datenträger-Signal (delta)",
      "Sendebereit", "Modem bereit", "Ring-Indikator", "Datenträger-Signal"}},
};

int Length(const std::string& utf8) {
  int n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// Both panels as drawn with the cursor at k: bars, corners, labels, attributes.
void ExpectPanels(const vt::Snapshot& s, const Page& page, int k) {
  for (int side = 0; side < 2; ++side) {
    int x = kPanels[side];
    const char* const* labels = side == 0 ? page.left : page.right;
    EXPECT_EQ(MarkerColumn(s, x), x + 8 - k) << page.key << " side " << side << "\n" << s.Dump();
    EXPECT_EQ(s.Attr(x + 8 - k, kMarkerRow), kLow);
    EXPECT_EQ(s.Text(x, kBarRow, 8), "││││││││");
    EXPECT_EQ(s.AttrOf(x, kBarRow, 8), kHigh);
    for (int q = 1; q <= 8; ++q) {
      std::string stair;
      for (int i = 0; i < 8 - q; ++i) stair += "│";
      EXPECT_EQ(s.Text(x, LabelRow(q), 10 - q), stair + "└─");
      EXPECT_EQ(s.AttrOf(x, LabelRow(q), 10 - q), kHigh);
      int len = Length(labels[q - 1]);
      EXPECT_EQ(s.Text(LabelColumn(x, q) - 1, LabelRow(q), len + 1), std::string(" ") + labels[q - 1]);
      EXPECT_EQ(s.AttrOf(LabelColumn(x, q) - 1, LabelRow(q), len + 1), q == k ? kLow : kHigh)
          << page.key << " bit " << q - 1 << " cursor " << k;
    }
  }
}

TEST(StatusPages, OnEntryTheCursorIsOnBitZero) {
  for (const Page& page : kPages) {
    vt::Session s;
    s.Keys(page.key).Idle(1).Snap();
    s.Run();
    const vt::Snapshot& p = s.snap(0);
    EXPECT_EQ(p.Text(40 - Length(page.title) / 2, 5, Length(page.title)), page.title) << p.Dump();
    EXPECT_EQ(p.Text(5, 7, Length(page.heads[0])), page.heads[0]);
    EXPECT_EQ(p.Text(35, 7, Length(page.heads[1])), page.heads[1]);
    EXPECT_EQ(p.Text(60, 7, 13), page.heads[2]);
    EXPECT_EQ(p.Text(16, 25, 8), "<Escape>");
    EXPECT_EQ(p.Text(56, 25, 8), "<Cursor>");
    EXPECT_EQ(MarkerColumn(p, 10), 17);
    EXPECT_EQ(MarkerColumn(p, 44), 51);
    ExpectPanels(p, page, 1);
  }
}

TEST(StatusPages, CursorKeysMoveTheMarkerAndTheHighlightedLabel) {
  struct Step { uint16_t key; int k; } steps[] = {
      {kHome, 8}, {kLeft, 8}, {kEnd, 1}, {kLeft, 2}, {kDown, 3}, {kRight, 2}, {kUp, 1},
      {kUp, 1}, {kRight, 1}, {kPageDown, 8}, {kDown, 8}, {kPageUp, 1},
  };
  for (const Page& page : kPages) {
    vt::Session s;
    s.Keys(page.key).Idle(1);
    for (const Step& st : steps) s.Key(st.key).Idle(1).Snap();
    s.Key(kEscape).Idle(1).Keys(page.key).Idle(1).Snap();  // the menu puts the cursor back
    s.Key(kHome).Idle(1).Snap();
    s.Run();
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
      SCOPED_TRACE(std::string(page.key) + " step " + std::to_string(i));
      ExpectPanels(s.snap(i), page, steps[i].k);
    }
    ExpectPanels(s.snap(12), page, 1);
    ExpectPanels(s.snap(13), page, 8);
  }
}

// On the XT's CGA every cell waits for the retrace, so the panels go cell
// by cell instead of straight into video memory: they look the same, and
// the cursor ends at the same place, with the bit cursor anywhere.
TEST(StatusPages, PanelsThroughTheRetraceWaitAsStraightIn) {
  const uint16_t keys[] = {0, kUp, kUp, kUp, kEnd, kHome};
  for (const Page& page : kPages) {
    std::vector<vt::Snapshot> shots[2];
    const char* profiles[2] = {"vga-at", "xt"};
    for (int m = 0; m < 2; ++m) {
      vt::Session s(profiles[m]);
      s.Keys(page.key).Idle(1);
      for (uint16_t key : keys) {
        if (key) s.Key(key);
        s.Idle(1).Snap();
      }
      s.Run();
      for (size_t i = 0; i < sizeof keys / sizeof keys[0]; ++i) shots[m].push_back(s.snap(i));
    }
    for (size_t i = 0; i < shots[0].size(); ++i) {
      SCOPED_TRACE(std::string(page.key) + " step " + std::to_string(i));
      // The marker row and the panels below the table's rows.
      for (int row = kMarkerRow; row <= kLegendRow; row = row == kMarkerRow ? kBarRow : row + 1)
        for (int side = 0; side < 2; ++side) {
          int x = kPanels[side];
          EXPECT_EQ(shots[1][i].Text(x, row, 33), shots[0][i].Text(x, row, 33)) << "row " << row;
          for (int c = x; c < x + 33; ++c)
            EXPECT_EQ(shots[1][i].Attr(c, row), shots[0][i].Attr(c, row)) << "row " << row << " column " << c;
        }
      EXPECT_EQ(shots[1][i].cursorColumn, shots[0][i].cursorColumn);
      EXPECT_EQ(shots[1][i].cursorRow, shots[0][i].cursorRow);
    }
  }
}

TEST(StatusPages, LegendsOnPageGOnly) {
  vt::Session g, h;
  g.Keys("g").Idle(1).Snap();
  h.Keys("h").Idle(1).Snap();
  g.Run();
  h.Run();
  EXPECT_EQ(g.snap(0).Text(34, kLegendRow, 8), "* wenn 1");
  EXPECT_EQ(g.snap(0).Text(68, kLegendRow, 8), "* wenn 0");
  EXPECT_EQ(g.snap(0).AttrOf(34, kLegendRow, 8), kHigh);
  EXPECT_EQ(h.snap(0).Text(4, kLegendRow, 74), std::string(74, ' '));
}

// Rows 2 to 5 (screen rows 10 to 13): the BIOS status, the second value, the port.
std::string LabelOf(const vt::Snapshot& s, int n) { return s.Text(5, n + 9, 13); }
std::string ResultOf(const vt::Snapshot& s, int n) { return s.Text(35, n + 9, 17); }
std::string SourceOf(const vt::Snapshot& s, int n) { return s.Text(60, n + 9, 8); }

TEST(StatusPages, PrinterRowsOfAReadyPrinterAndOfMissingPorts) {
  vt::Session s;
  s.Keys("g").Idle(1).Snap();
  s.Run();
  const vt::Snapshot& p = s.snap(0);
  EXPECT_EQ(LabelOf(p, 1), "     10010000");  // 90h: not busy, selected
  EXPECT_EQ(ResultOf(p, 1), "         11011111");
  for (int n = 2; n <= 4; ++n) {
    EXPECT_EQ(LabelOf(p, n), "     00000000") << n;  // the BIOS leaves AH = 02h
    EXPECT_EQ(ResultOf(p, n), "         00000000") << n;
  }
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(SourceOf(p, n), "    LPT" + std::to_string(n));
}

TEST(StatusPages, OnlyRegisteredParallelPortsAreRead) {
  vt::Session s;
  std::vector<uint16_t> reads;
  s.Do([&](sim::Pc& pc) {
    for (uint16_t port : {0x0001, 0x0279, 0x0379})
      pc.ServePort(port, [&reads, port]() { reads.push_back(port); return static_cast<uint8_t>(0xA5); });
    pc.Store16(0x40C, 0x0278);  // LPT3 registered, with nothing behind it
  });
  s.Keys("g").Idle(1).Snap();
  s.Run();
  EXPECT_EQ(ResultOf(s.snap(0), 1), "         10100101");
  EXPECT_EQ(ResultOf(s.snap(0), 3), "         10100101");
  EXPECT_EQ(ResultOf(s.snap(0), 2), "         00000000");
  EXPECT_FALSE(reads.empty());
  for (uint16_t port : reads) EXPECT_NE(port, 0x0001) << "the port of an absent LPT2 was read";
  EXPECT_EQ(LabelOf(s.snap(0), 3), "     10110000");  // an open bus: busy, no paper, selected
}

TEST(StatusPages, ThePrinterWorkingThroughAJobIsLive) {
  struct Moment { int64_t ms; const char* bios; const char* port; } moments[] = {
      {0, "10010000", "11011111"},      // ready
      {5030, "00010000", "01011111"},   // busy printing a character
      {5070, "11010000", "10011111"},   // acknowledging it
      {8500, "00111000", "01110111"},   // out of paper
      {10500, "10001000", "11000111"},  // off line
      {12500, "10010000", "11011111"},  // ready again
  };
  vt::Session s;
  s.Keys("g").Idle(1);
  int64_t at = 0;
  for (const Moment& m : moments) {
    s.Advance(m.ms - at).Idle(1).Snap();
    at = m.ms;
  }
  s.Run();
  for (size_t i = 0; i < sizeof moments / sizeof moments[0]; ++i) {
    EXPECT_EQ(LabelOf(s.snap(i), 1), std::string("     ") + moments[i].bios) << moments[i].ms;
    EXPECT_EQ(ResultOf(s.snap(i), 1), std::string("         ") + moments[i].port) << moments[i].ms;
  }
}

TEST(StatusPages, SerialRowsFollowTheModem) {
  // Points of the modem's cycle: ringing, connected between bytes, connected
  // with a byte waiting, idle.
  struct Moment { int64_t cycleMs; const char* line; const char* modem; } moments[] = {
      {500, "01100000", "01110000"},
      {4150, "01100000", "10110000"},
      {4250, "01100001", "10110000"},
      {11000, "01100000", "00110000"},
  };
  for (const Moment& m : moments) {
    vt::Session s;
    s.Do([&](sim::Pc& pc) {
      sim::VirtualClock& clock = static_cast<sim::VirtualClock&>(pc.clock());
      int64_t now = clock.Now() / 1000 % sim::SerialPort::kCycleMs;
      clock.Advance((m.cycleMs - now + sim::SerialPort::kCycleMs) % sim::SerialPort::kCycleMs * 1000);
    });
    s.Keys("h").Idle(1).Snap();
    s.Run();
    const vt::Snapshot& p = s.snap(0);
    EXPECT_EQ(LabelOf(p, 1), std::string("     ") + m.line) << m.cycleMs << "\n" << p.Dump();
    EXPECT_EQ(ResultOf(p, 1), std::string("         ") + m.modem) << m.cycleMs;
    EXPECT_EQ(LabelOf(p, 2), "     01100000");  // COM2: a UART with nothing plugged in
    EXPECT_EQ(ResultOf(p, 2), "         00000000");
    for (int n = 3; n <= 4; ++n) {  // absent: the BIOS leaves AX = 0300h
      EXPECT_EQ(LabelOf(p, n), "     00000000");
      EXPECT_EQ(ResultOf(p, n), "         00000000");
    }
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(SourceOf(p, n), "    COM" + std::to_string(n));
  }
}

TEST(StatusPages, TraceShowsStepsTwoToFive) {
  for (const Page& page : kPages) {
    vt::Session s;
    s.Keys(page.key).Idle(2).Snap();
    s.Run({"/D"});
    EXPECT_EQ(s.snap(0).Text(4, 4, 14), "Teststatus:  5") << page.key;
  }
}

}  // namespace
