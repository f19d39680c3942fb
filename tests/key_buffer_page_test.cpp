// Page O: the keyboard buffer byte by byte, the key-waiting tests, and each
// key's codes as it goes through the buffer.
#include <gtest/gtest.h>

#include "frame/state.h"
#include "pages/key_buffer_page.h"
#include "platform/simulated/pc.h"
#include "screen/page_frame.h"
#include "screen/screen.h"
#include "tests/driver/result_table.h"
#include "tests/driver/session.h"

namespace {

using sim::key::kEscape;
using vt::LabelAt;
using vt::ResultAt;
using vt::SourceAt;

// Screen rows of the live part: table row r is screen row r + 8.
const int kStartRow = 9, kLsbRow = 10, kMsbRow = 11, kAsciiRow = 12, kEndRow = 13;
const int kDosRow = 17, kBios01Row = 18, kBios11Row = 19, kCodeRow = 21, kCharRow = 22;

int EntryColumn(int k) { return 12 + 4 * k; }  // LSB and MSB; the arrowheads one to the right

// The entry at buffer offset o (1Eh..3Ch) is number (o - 1Eh) / 2.
int Entry(int offset) { return (offset - 0x1E) / 2; }

// With the buffer empty each cycle polls three times (functions 11h and 01h,
// DOS 0Bh). A snapshot at the first poll of a cycle shows the cycle before
// it complete: the first after the page opened, or the next from there.
const int kFirstCycle = 4, kNextCycle = 3;

TEST(KeyBufferPage, EmptyBuffer) {
  vt::Session s;
  s.Keys("o").Idle(kFirstCycle).Snap();
  s.Run();
  const vt::Snapshot& o = s.snap(0);
  EXPECT_EQ(o.Text(25, 5, 31), "T A S T A T U R  -  P U F F E R") << o.Dump();
  EXPECT_EQ(vt::TrimRight(o.Row(25)), std::string(15, ' ') + "<Escape>" + std::string(32, ' ') + "<Tasten>");
  struct Row {
    int row;
    const char *label, *result, *source;
  } rows[] = {
      {6, "Start-Offset Segment 40h:", "32", "0000h:041Ah Word"},  // 'o' has gone through
      {7, "Ende-Offset Segment 40h :", "32", "0000h:041Ch Word"},
      {8, "", "", ""},
      {9, "Tastendruck DOS:", "NEIN", "DOS-Funktion   0Bh"},
      {10, "Tastendruck Funktion 01h:", "NEIN", "BIOS-Interrupt 16h"},
      {11, "Tastendruck Funktion 11h:", "NEIN", "BIOS-Interrupt 16h"},
      {12, "", "", ""},
      {13, "Tastencode:", "", ""},
      {14, "ASCII-Wert:", "", ""},
      {15, "ALT-Puffer:", "0", "0000h:0419h Byte"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(LabelAt(o, r.row), r.label) << r.row;
    EXPECT_EQ(ResultAt(o, r.row), r.result) << r.row;
    EXPECT_EQ(SourceAt(o, r.row), r.source) << r.row;
  }
  EXPECT_EQ(LabelAt(o, 1).substr(0, 6), "Start:");
  EXPECT_EQ(LabelAt(o, 2).substr(0, 6), "LSB  :");
  EXPECT_EQ(LabelAt(o, 3).substr(0, 6), "MSB  :");
  EXPECT_EQ(LabelAt(o, 4).substr(0, 6), "ASCII:");
  EXPECT_EQ(LabelAt(o, 5).substr(0, 6), "Ende :");
  // Entry 0 still holds the 'o' that opened the page; the others are empty.
  EXPECT_EQ(o.Text(EntryColumn(0), kLsbRow, 4), "111 ");
  EXPECT_EQ(o.Text(EntryColumn(0), kMsbRow, 4), " 24 ");
  EXPECT_EQ(o.Text(EntryColumn(0) + 2, kAsciiRow, 1), "o");
  EXPECT_EQ(o.Text(EntryColumn(15), kLsbRow, 3), "  0");
  // Both arrowheads stand over entry 1, in low intensity; no others.
  int column = EntryColumn(Entry(0x20)) + 1;
  EXPECT_EQ(o.Char(column, kStartRow), 0x1F);
  EXPECT_EQ(o.Char(column, kEndRow), 0x1E);
  EXPECT_EQ(o.Attr(column, kStartRow), 0x07);
  EXPECT_EQ(o.Attr(column, kEndRow), 0x07);
  for (int k = 0; k < 16; ++k) {
    if (k == Entry(0x20)) continue;
    EXPECT_EQ(o.Char(EntryColumn(k) + 1, kStartRow), ' ') << k;
    EXPECT_EQ(o.Char(EntryColumn(k) + 1, kEndRow), ' ') << k;
  }
}

// A key typed behind another: whichever poll the two keys come in at, the
// second one waits for a whole cycle, so all three tests see it.
TEST(KeyBufferPage, KeyAGoesThroughTheBuffer) {
  vt::Session s;
  s.Keys("o").Idle().Keys("xA").Idle(1).Snap().Idle(kNextCycle).Snap();
  s.Run();
  const vt::Snapshot& waiting = s.snap(0);
  EXPECT_EQ(waiting.Text(35, kDosRow, 4), "JA  ") << waiting.Dump();
  EXPECT_EQ(waiting.Text(35, kBios01Row, 4), "JA  ");
  EXPECT_EQ(waiting.Text(35, kBios11Row, 4), "JA  ");
  EXPECT_EQ(ResultAt(waiting, 13), "65");
  EXPECT_EQ(ResultAt(waiting, 14), "A");
  // A is entry 2: its arrowhead at the head while it waited, the tail behind it.
  EXPECT_EQ(waiting.Char(EntryColumn(2) + 1, kStartRow), 0x1F);
  EXPECT_EQ(waiting.Char(EntryColumn(3) + 1, kEndRow), 0x1E);

  const vt::Snapshot& taken = s.snap(1);
  EXPECT_EQ(taken.Text(35, kDosRow, 4), "NEIN");
  EXPECT_EQ(taken.Text(35, kBios01Row, 4), "NEIN");
  EXPECT_EQ(taken.Text(35, kBios11Row, 4), "NEIN");
  EXPECT_EQ(ResultAt(taken, 6), "36");
  EXPECT_EQ(ResultAt(taken, 7), "36");
  EXPECT_EQ(taken.Char(EntryColumn(2) + 1, kStartRow), ' ');
  EXPECT_EQ(taken.Char(EntryColumn(3) + 1, kStartRow), 0x1F);
  EXPECT_EQ(taken.Char(EntryColumn(3) + 1, kEndRow), 0x1E);
  EXPECT_EQ(taken.Text(EntryColumn(2), kLsbRow, 3), " 65");
  EXPECT_EQ(taken.Text(EntryColumn(2), kMsbRow, 3), " 30");
  EXPECT_EQ(taken.Text(EntryColumn(2) + 2, kAsciiRow, 1), "A");
  // The codes stay until the next key.
  EXPECT_EQ(ResultAt(taken, 13), "65");
  EXPECT_EQ(ResultAt(taken, 14), "A");
}

TEST(KeyBufferPage, CodesAndNamesOfKeys) {
  struct Case {
    uint16_t key;
    const char *code, *name;
    bool asciiBlank;  // the character acts as a control and leaves the blank
  } cases[] = {
      {sim::key::kF1, "0   + 59", ";", false},
      {0x320D, "13", "CR", true},         // Ctrl+M
      {0x1E01, "1", "SOH", false},        // Ctrl+A shows its glyph
      {0x2207, "7", "BEL", true},         // Ctrl+G
      {0x2308, "8", "BS", true},          // Ctrl+H
      {0x2409, "9", "HT", false},
      {0x240A, "10", "LF", true},         // Ctrl+J
      {0x0300, "0   + 3", "ETX", false},  // Ctrl+2: NUL with scan code 3
      {0x0C1F, "31", "US", false},        // Ctrl+_
  };
  for (const Case& c : cases) {
    vt::Session s;
    s.Keys("o").Idle().Keys("x").Key(c.key).Idle(1).Snap();
    s.Run();
    const vt::Snapshot& o = s.snap(0);
    EXPECT_EQ(ResultAt(o, 13), c.code) << c.name;
    EXPECT_EQ(ResultAt(o, 14), c.name) << c.name;
    uint8_t shown = o.Char(EntryColumn(2) + 2, kAsciiRow);
    uint8_t lo = static_cast<uint8_t>(c.key), hi = static_cast<uint8_t>(c.key >> 8);
    EXPECT_EQ(shown, c.asciiBlank ? ' ' : (lo ? lo : hi)) << c.name;
  }
}

TEST(KeyBufferPage, EscapeEndsThePageAndStaysForTheMenu) {
  vt::Session s;
  s.pc().PushKey(sim::KeyForChar('x'));
  s.pc().PushKey(kEscape);
  bool more = true;
  bool escapeLeft = false;
  vt::Snapshot shown;
  s.RunCore([&] {
    SetWindow(1, 4, 80, 25);
    PCode = 'O';
    for (int cycle = 0; cycle < 3 && more; ++cycle) {
      KeyBufferPage();
      RedrawResultTable();
      more = ShowKeyBuffer();
    }
    escapeLeft = !s.pc().KeyBufferEmpty() && s.pc().PeekKey() == kEscape;
    shown = vt::Capture(s.pc());
  });
  EXPECT_FALSE(more);
  EXPECT_TRUE(escapeLeft);
  EXPECT_EQ(ResultAt(shown, 13), "27");
  EXPECT_EQ(ResultAt(shown, 14), "ESC");

  // In the program the menu comes back and its FlushKeys takes the Escape.
  vt::Session p;
  p.Keys("o").Idle().Key(kEscape).Idle().Snap();
  EXPECT_EQ(p.Run(), -1);  // still running: the Escape did not end the program
  EXPECT_TRUE(p.snap(0).Contains("< O > - Tastatur: Scancode, Puffer"));
  EXPECT_TRUE(p.pc().KeyBufferEmpty());

  vt::Session ctrl;  // Ctrl+[ gives the character of Escape
  ctrl.Keys("o").Idle().Key(0x1A1B).Idle().Snap();
  ctrl.Run();
  EXPECT_TRUE(ctrl.snap(0).Contains("< O > - Tastatur: Scancode, Puffer"));
}

TEST(KeyBufferPage, ExtendedKeyWithScanCodeOfEscapeDoesNotEndThePage) {
  vt::Session s;
  s.Keys("o").Idle().Keys("x").Key(0x1B00).Idle(1).Snap();  // Alt+]
  s.Run();
  EXPECT_EQ(ResultAt(s.snap(0), 13), "0   + 27");
  EXPECT_EQ(ResultAt(s.snap(0), 14), "ESC");
  EXPECT_EQ(LabelAt(s.snap(0), 13), "Tastencode:");
}

TEST(KeyBufferPage, OnlyAnAtTakesTheAnswerOfFunction11h) {
  for (const char* machine : {"vga-at", "xt"}) {
    vt::Session s(machine);
    s.Keys("o").Idle().Key(sim::key::kF11).Idle(kFirstCycle).Snap();
    s.Run();
    bool at = std::string(machine) == "vga-at";
    EXPECT_EQ(ResultAt(s.snap(0), 13), at ? "0   + 133" : "") << machine;
  }
}

TEST(KeyBufferPage, AltKeypadAccumulator) {
  vt::Session s;
  s.Keys("o").Idle(kFirstCycle)
      .Do([](sim::Pc& pc) { pc.Store8(0x419, 6); }).Idle(kNextCycle).Snap()
      .Do([](sim::Pc& pc) { pc.Store8(0x419, 65); }).Idle(kNextCycle).Snap()
      .Do([](sim::Pc& pc) { pc.Store8(0x419, 0); }).Idle(kNextCycle).Snap();
  s.Run();
  EXPECT_EQ(ResultAt(s.snap(0), 15), "6");
  EXPECT_EQ(ResultAt(s.snap(1), 15), "65");
  EXPECT_EQ(ResultAt(s.snap(2), 15), "0");
}

TEST(KeyBufferPage, BufferWrapsAround) {
  vt::Session s;
  s.Do([](sim::Pc& pc) {  // head and tail near the end of the buffer
     pc.Store16(0x41A, 0x3C);
     pc.Store16(0x41C, 0x3C);
   }).Keys("o").Idle().Keys("xy").Idle(1).Idle(kNextCycle).Snap();
  s.Run();
  const vt::Snapshot& o = s.snap(0);
  // 'o' went into entry 15, x into entry 0, y into entry 1; head = tail = 22h.
  EXPECT_EQ(o.Text(EntryColumn(15), kLsbRow, 3), "111");
  EXPECT_EQ(o.Text(EntryColumn(0), kLsbRow, 3), "120");
  EXPECT_EQ(o.Text(EntryColumn(1), kLsbRow, 3), "121");
  EXPECT_EQ(ResultAt(o, 6), "34");
  EXPECT_EQ(o.Char(EntryColumn(2) + 1, kStartRow), 0x1F);
  EXPECT_EQ(o.Char(EntryColumn(2) + 1, kEndRow), 0x1E);
}

// On a BIOS without function 11h the call would come back with the
// caller's flags, a waiting key on every cycle; the page does not ask it
// there and shows no key when none was typed.
TEST(KeyBufferPage, NoFunction11hNoPhantomKey) {
  vt::Session s("ega-286");
  s.Keys("o").Idle(kFirstCycle).Snap().Keys("a").Idle(kFirstCycle).Snap();
  s.Run();
  EXPECT_EQ(ResultAt(s.snap(0), 11), "NEIN") << s.snap(0).Dump();
  EXPECT_EQ(ResultAt(s.snap(0), 13), "");
  EXPECT_EQ(ResultAt(s.snap(1), 13), "97");
  EXPECT_EQ(ResultAt(s.snap(1), 14), "a");
}

}  // namespace
