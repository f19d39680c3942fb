// Page J, the memory dump viewer, as the user sees it: the address line, the
// 16 dump rows, paging with its wraps, and the three address fields.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/driver/session.h"

namespace {

using sim::key::kDown;
using sim::key::kEnd;
using sim::key::kEscape;
using sim::key::kHome;
using sim::key::kPageDown;
using sim::key::kPageUp;
using sim::key::kUp;

const int kHeaderRow = 7;    // screen row of the address line
const int kFirstDumpRow = 8;  // screen row of dump row 0
const uint8_t kLow = 0x07, kHigh = 0x0F;

std::string Hex(unsigned v, int digits) {
  char b[8];
  snprintf(b, sizeof b, "%0*X", digits, v);
  return b;
}

struct Address {
  std::string segment, offset, absolute;
};
Address Shown(const vt::Snapshot& s) {
  return {s.Text(22, kHeaderRow, 4), s.Text(42, kHeaderRow, 4), s.Text(63, kHeaderRow, 5)};
}
std::string RowLabel(const vt::Snapshot& s, int k) { return s.Text(4, kFirstDumpRow + k, 4); }
// The 16 bytes of dump row k as the hex columns show them, blanks removed.
std::string RowBytes(const vt::Snapshot& s, int k) {
  std::string r;
  for (char c : s.Text(11, kFirstDumpRow + k, 49))
    if (c != ' ') r += c;
  return r;
}
std::string MemoryBytes(sim::Pc& pc, uint32_t linear) {
  std::string r;
  for (int i = 0; i < 16; ++i) r += Hex(*pc.Raw(linear + i), 2);
  return r;
}

// Opens page J and then types the script, with a snapshot after each part.
vt::Session& OpenDump(vt::Session& s) { return s.Keys("j").Idle(); }

TEST(MemoryDump, OpeningShowsTheInterruptVectorTableAtZero) {
  vt::Session s;
  std::vector<uint8_t> table;  // while VELKOR runs, with its own vectors
  OpenDump(s).Snap().Do([&table](sim::Pc& pc) { table.assign(pc.Raw(0), pc.Raw(0) + 256); });
  s.Run();
  const vt::Snapshot& d = s.snap(0);
  EXPECT_EQ(d.Text(13, kHeaderRow, 56), "Segment: 0000h       Offset: 0000h       Absolut: 00000h")
      << d.Dump();
  EXPECT_EQ(d.AttrOf(13, kHeaderRow, 56), kLow);
  for (int k = 0; k < 16; ++k) {
    int row = kFirstDumpRow + k;
    EXPECT_EQ(RowLabel(d, k), Hex(16 * k, 4)) << k;
    EXPECT_EQ(d.Text(8, row, 3), " ║ ");
    EXPECT_EQ(d.Text(59, row, 3), " ║ ");
    std::string bytes;
    for (int i = 0; i < 16; ++i) bytes += Hex(table.at(16u * k + i), 2);
    EXPECT_EQ(RowBytes(d, k), bytes) << k;
    EXPECT_EQ(d.AttrOf(4, row, 74), kHigh) << k;
  }
  // The vector of interrupt 10h, the first of row 0040, as the video BIOS set it.
  FarAddress v = s.pc().Vector(0x10);
  EXPECT_EQ(d.Text(11, kFirstDumpRow + 4, 12),
            Hex(v.offset & 0xFF, 2) + " " + Hex(v.offset >> 8, 2) + " " + Hex(v.segment & 0xFF, 2) +
                " " + Hex(v.segment >> 8, 2) + " ");
  EXPECT_TRUE(d.CursorHidden());
  EXPECT_EQ(d.Text(6, 25, 70),
            "<S>egment       <O>ffset       <A>bsolut       <Cursor>       <Escape>");
  EXPECT_EQ(d.Trimmed(5), "  ║                       S P E I C H E R  -  D U M P                        ║");
}

TEST(MemoryDump, BytesShowAsHexAndAsCodePageCharacters) {
  vt::Session s;
  const uint8_t bytes[16] = {0x41, 0x0D, 0xB0, 0x00, 0x1F, 0x20, 0x7F, 0x80,
                             0xFF, 0x07, 0x0A, 0xDB, 0x61, 0x08, 0xE1, 0x84};
  s.pc().StoreBytes(0x20000, bytes, sizeof bytes);
  OpenDump(s).Keys("s2000\r").Idle().Snap();
  s.Run();
  const vt::Snapshot& d = s.snap(0);
  EXPECT_EQ(d.Text(4, kFirstDumpRow, 74),
            "0000 ║ 41 0D B0 00 1F 20 7F 80  FF 07 0A DB 61 08 E1 84 ║ A.░.. ⌂Ç\u00a0..█a.ßä")
      << d.Dump();
}

struct PagingCase {
  const char* name;
  const char* setup;  // typed after opening the page
  uint16_t key;
  const char* segment;
  const char* offset;
};

TEST(MemoryDump, PagingKeysAndTheirWraps) {
  const PagingCase cases[] = {
      {"up at 0000:0000 wraps to the top", "", kUp, "F000", "FF00"},
      {"down at F000:FF00 wraps to zero", "sf000\rOff00\r", kDown, "0000", "0000"},
      {"down inside a segment", "o1200\r", kDown, "0000", "1300"},
      {"down from FE00 stays in the segment", "ofe00\r", kDown, "0000", "FF00"},
      {"down from FF00 goes to the next segment", "s2000\roff00\r", kDown, "3000", "0000"},
      {"up from 0100", "o0100\r", kUp, "0000", "0000"},
      {"up at 5000:0000", "s5000\r", kUp, "4000", "FF00"},
      {"page down at 0000:F000", "of000\r", kPageDown, "1000", "0000"},
      {"page down from EF00 stays", "oef00\r", kPageDown, "0000", "FF00"},
      {"page down at F000:F000 wraps", "sf000\rof000\r", kPageDown, "0000", "0000"},
      {"page up at 0000:0800", "o0800\r", kPageUp, "F000", "F000"},
      {"page up at 0000:1000", "o1000\r", kPageUp, "0000", "0000"},
      {"home at 0000:3400", "o3400\r", kHome, "F000", "0000"},
      {"home at 3000:3400", "s3000\ro3400\r", kHome, "2000", "0000"},
      {"end at F000:3400", "sf000\ro3400\r", kEnd, "0000", "0000"},
      {"end at 0000:3400", "o3400\r", kEnd, "1000", "0000"},
      {"end from B800", "sb800\r", kEnd, "C800", "0000"},
      {"end from E800", "se800\r", kEnd, "0000", "0000"},
      {"end from E000 reaches the last segment", "se000\r", kEnd, "F000", "0000"},
      {"down at E000:FF00", "se000\roff00\r", kDown, "F000", "0000"},
      {"home from 0800", "s0800\r", kHome, "F000", "0000"},
  };
  for (const PagingCase& c : cases) {
    vt::Session s;
    OpenDump(s).Keys(c.setup).Idle().Key(c.key).Idle().Snap();
    s.Run();
    const vt::Snapshot& d = s.snap(0);
    Address a = Shown(d);
    EXPECT_EQ(a.segment, c.segment) << c.name << "\n" << d.Dump();
    EXPECT_EQ(a.offset, c.offset) << c.name;
    EXPECT_EQ(RowLabel(d, 0), c.offset) << c.name;
    EXPECT_EQ(RowLabel(d, 15), Hex(std::stoul(c.offset, nullptr, 16) + 0xF0, 4)) << c.name;
  }
}

TEST(MemoryDump, TopOfMemoryShowsTheBiosDateAndModelByte) {
  vt::Session s;
  OpenDump(s).Key(kUp).Idle().Snap();
  s.Run();
  const vt::Snapshot& d = s.snap(0);
  EXPECT_EQ(Shown(d).absolute, "FFF00");
  EXPECT_EQ(RowLabel(d, 15), "FFF0");
  EXPECT_EQ(d.Text(62 + 5, kFirstDumpRow + 15, 8), "06/10/92") << d.Dump();  // behind the reset jump
  EXPECT_EQ(d.Text(54, kFirstDumpRow + 15, 3), "FC ");
  // The "h" of the address line stay where they were written.
  EXPECT_EQ(d.Text(13, kHeaderRow, 56), "Segment: F000h       Offset: FF00h       Absolut: FFF00h");
}

// On the XT's CGA every cell waits for the retrace, so the rows go as texts
// instead of straight into video memory: each row's hexadecimal bytes and
// its characters still agree, in the page's colour, with the cursor at the
// start of the row below the dump.
TEST(MemoryDump, RowsThroughTheRetraceWaitAsStraightIn) {
  for (const char* profile : {"xt", "vga-at"}) {
    vt::Session s(profile);
    OpenDump(s).Idle().Snap().Key(kUp).Idle().Snap();
    s.Run();
    for (int shot = 0; shot < 2; ++shot) {
      const vt::Snapshot& d = s.snap(shot);
      SCOPED_TRACE(std::string(profile) + (shot ? " at FFF00" : " at 00000"));
      for (int k = 0; k < 16; ++k) {
        int row = kFirstDumpRow + k;
        EXPECT_EQ(RowLabel(d, k), Hex((shot ? 0xFF00 : 0) + 16 * k, 4));
        for (int i = 0; i < 16; ++i) {
          int column = 11 + 3 * i + (i >= 8 ? 1 : 0);
          unsigned byte = std::stoul(d.Text(column, row, 2), nullptr, 16);
          uint8_t shown = d.Char(62 + i, row);
          EXPECT_EQ(shown, byte < 0x20 ? '.' : byte) << "row " << k << " byte " << i << "\n" << d.Dump();
        }
        EXPECT_EQ(d.AttrOf(4, row, 74), kHigh) << "row " << k;
      }
      EXPECT_EQ(d.cursorColumn, 1);
      EXPECT_EQ(d.cursorRow, kFirstDumpRow + 16);
    }
  }
}

struct FieldCase {
  const char* typed;
  const char* segment;
  const char* offset;
  const char* absolute;
};

TEST(MemoryDump, TypedAddressesAreRoundedToTheirBoundaries) {
  const FieldCase cases[] = {
      // Segment: multiples of 100h; the absolute address is segment x 16 + offset.
      {"sb800\r", "B800", "0000", "B8000"},
      {"s1234\r", "1200", "0000", "12000"},
      {"sFFFF\r", "FF00", "0000", "FF000"},
      {"s\x1a\r", "0000", "0000", "00000"},
      // Offset: multiples of 100h.
      {"o1234\r", "0000", "1200", "01200"},
      {"oFFFF\r", "0000", "FF00", "0FF00"},
      {"o\x1a\r", "0000", "0000", "00000"},
      // A segment that is no multiple of 1000h: the sum wraps at 1 MB.
      {"sff00\roff00\r", "FF00", "FF00", "0EF00"},
      // Absolute: the first digit chooses the 64 KB segment.
      {"aB8000\r", "B000", "8000", "B8000"},
      {"a12345\r", "1000", "2300", "12300"},
      {"aFFFFF\r", "F000", "FF00", "FFF00"},
      // An empty or shortened entry is read as the number it shows.
      {"a\x1a\r", "0000", "0000", "00000"},
      {"a\x1a" "B8\r", "0000", "0000", "00000"},
      {"a\x1a" "1F00\r", "0000", "1F00", "01F00"},
      // Opening the absolute field over B800:0000 keeps the same bytes.
      {"sb800\ra\r", "B000", "8000", "B8000"},
  };
  for (const FieldCase& c : cases) {
    vt::Session s;
    OpenDump(s).Keys(c.typed).Idle().Snap();
    s.Run();
    const vt::Snapshot& d = s.snap(0);
    Address a = Shown(d);
    EXPECT_EQ(a.segment, c.segment) << c.typed << "\n" << d.Dump();
    EXPECT_EQ(a.offset, c.offset) << c.typed;
    EXPECT_EQ(a.absolute, c.absolute) << c.typed;
    EXPECT_EQ(d.AttrOf(22, kHeaderRow, 4), kLow) << c.typed;
    EXPECT_EQ(d.AttrOf(63, kHeaderRow, 5), kLow) << c.typed;
    EXPECT_TRUE(d.CursorHidden()) << c.typed;
  }
}

TEST(MemoryDump, SegmentB800ShowsTheScreenAsItChanges) {
  vt::Session s;
  OpenDump(s).Keys("sb800\r").Idle().Snap();
  s.Do([](sim::Pc& pc) { pc.Write16(0xB8010, 0x4E58); }).Idle().Snap();
  s.Run();
  const vt::Snapshot& before = s.snap(0);
  // The top left corner of the title bar in bright white.
  EXPECT_EQ(before.Text(11, kFirstDumpRow, 12), "C9 0F CD 0F ") << before.Dump();
  EXPECT_EQ(before.Text(62, kFirstDumpRow, 2), "╔.");
  const vt::Snapshot& after = s.snap(1);
  EXPECT_EQ(after.Text(11, kFirstDumpRow + 1, 6), "58 4E ");
  EXPECT_EQ(after.Text(62, kFirstDumpRow + 1, 2), "XN");
  EXPECT_EQ(after.Text(9, 1, 1), "X");
}

// Where a machine's adapter has no memory, the bus reads FFh as on real
// hardware: B800h on the monochrome card, B000h on the CGA, A000h on both;
// a write there is lost. The adapter's own memory shows the screen.
TEST(MemoryDump, AddressesWithoutMemoryReadFFh) {
  struct Case {
    const char* machine;
    const char* segment;
    bool memory;
  };
  const Case cases[] = {{"mono", "b800", false}, {"mono", "a000", false}, {"mono", "b000", true},
                        {"xt", "b000", false},   {"xt", "a000", false},   {"xt", "b800", true},
                        {"vga-at", "a000", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.machine) + " at " + c.segment);
    vt::Session s(c.machine);
    OpenDump(s).Keys(std::string("s") + c.segment + "\r").Idle();
    uint32_t linear = static_cast<uint32_t>(std::stoul(c.segment, nullptr, 16)) * 16;
    s.Do([linear](sim::Pc& pc) { pc.Write8(linear + 0x20, 0x41); }).Idle().Snap();
    s.Run();
    const vt::Snapshot& d = s.snap(0);
    if (c.memory) {
      EXPECT_NE(RowBytes(d, 0) + RowBytes(d, 1), std::string(64, 'F')) << d.Dump();
      EXPECT_EQ(RowBytes(d, 2).substr(0, 2), "41") << d.Dump();
    } else {
      for (int k = 0; k < 16; ++k) EXPECT_EQ(RowBytes(d, k), std::string(32, 'F')) << d.Dump();
    }
  }
}

TEST(MemoryDump, TickCountRunsWhileWatched) {
  vt::Session s;
  std::vector<std::string> ticks;
  auto record = [&ticks](sim::Pc& pc) { ticks.push_back(MemoryBytes(pc, 0x460)); };
  OpenDump(s).Keys("o0400\r").Idle().Snap().Do(record);
  s.Advance(1000).Idle().Snap().Do(record);
  s.Run();
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_NE(ticks[0], ticks[1]);
  EXPECT_EQ(RowLabel(s.snap(0), 6), "0460");
  EXPECT_EQ(RowBytes(s.snap(0), 6), ticks[0]);
  EXPECT_EQ(RowBytes(s.snap(1), 6), ticks[1]);
}

TEST(MemoryDump, FieldIsEditedOverItsValueWithTheCursorShown) {
  vt::Session s;
  OpenDump(s).Keys("sb8").Idle().Snap().Keys("\r").Idle().Snap();
  s.Run();
  const vt::Snapshot& editing = s.snap(0);
  EXPECT_EQ(editing.Text(13, kHeaderRow, 15), "Segment: B800h ") << editing.Dump();
  EXPECT_EQ(editing.AttrOf(22, kHeaderRow, 4), kHigh);
  EXPECT_FALSE(editing.CursorHidden());
  EXPECT_EQ(editing.cursorRow, kHeaderRow);
  EXPECT_EQ(editing.cursorColumn, 24);
  EXPECT_EQ(Shown(editing).absolute, "00000");  // not converted before Enter
  EXPECT_EQ(Shown(s.snap(1)).segment, "B800");
  EXPECT_TRUE(s.snap(1).CursorHidden());
}

TEST(MemoryDump, EscapeInsideAnyFieldLeavesThePage) {
  for (const char* field : {"s", "o", "a"}) {
    vt::Session s;
    OpenDump(s).Keys(field).Keys("12").Key(kEscape).Idle().Snap();
    s.Run();
    const vt::Snapshot& m = s.snap(0);
    EXPECT_EQ(m.Text(5, 13, 22), "< J > - Speicher: Dump") << field << "\n" << m.Dump();
    EXPECT_TRUE(m.CursorHidden()) << field;
  }
}

TEST(MemoryDump, EscapeOnThePageReturnsToTheMenuAndTheNextVisitStartsAtZero) {
  vt::Session s;
  OpenDump(s).Keys("sb800\r").Idle().Key(kEscape).Idle().Snap().Keys("j").Idle().Snap();
  s.Run();
  EXPECT_EQ(s.snap(0).Text(5, 13, 22), "< J > - Speicher: Dump");
  Address a = Shown(s.snap(1));
  EXPECT_EQ(a.segment + a.offset + a.absolute, "0000000000000");
}

}  // namespace
