// Pages E, F and G where the fourth printer word names the extended BIOS
// data area: no fourth port shown, no timeout, no port read and no BIOS
// call for it; machines without one show their LPT4 rows as before.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/driver/result_table.h"
#include "tests/driver/session.h"

namespace {

using sim::key::kEscape;

struct Shown {
  std::string label, result, source;
  int attribute;  // of the whole row, or -1 when it is not one
};

Shown RowOf(const vt::Snapshot& s, int row) {
  int y = vt::TableScreenRow(row);
  int attribute = s.Attr(5, y);
  for (int x = 5; x < 78; ++x)
    if (s.Attr(x, y) != attribute) attribute = -1;
  return {vt::LabelAt(s, row), vt::ResultAt(s, row), vt::SourceAt(s, row), attribute};
}

void ExpectRow(const vt::Snapshot& s, int row, const Shown& want) {
  Shown got = RowOf(s, row);
  EXPECT_EQ(got.label, want.label) << "row " << row << "\n" << s.Dump();
  EXPECT_EQ(got.result, want.result) << "row " << row << "\n" << s.Dump();
  EXPECT_EQ(got.source, want.source) << "row " << row;
  EXPECT_EQ(got.attribute, 0x0F) << "row " << row;
}

// Pages E and F in decimal and after H, and page G: the LPT4 rows.
struct FourthPrinter {
  const char* profile;
  const char *address, *addressHex, *timeout, *timeoutHex;
  const char *status, *port;  // page G, row 5
};

TEST(EbdaPages, TheFourthPrinterRowsOnEachMachine) {
  const char kEbda[] = "kein Port (EBDA)";
  const FourthPrinter cases[] = {
      {"vga-at", "000000d", "0000h", "000020d", "14h", "     00000000", "         00000000"},
      {"dosbox", "000000d", "0000h", "000000d", "00h", "     00000000", "         00000000"},
      {"freedos", kEbda, kEbda, kEbda, kEbda, "     kein Port", "         (EBDA)"},
      {"freedos-emm", kEbda, kEbda, kEbda, kEbda, "     kein Port", "         (EBDA)"},
  };
  for (const FourthPrinter& c : cases) {
    SCOPED_TRACE(c.profile);
    vt::Session s(c.profile);
    s.Keys("e").Idle().Snap().Keys("h").Idle().Snap().Key(kEscape).Idle();
    s.Keys("f").Idle().Snap().Keys("d").Idle().Snap().Key(kEscape).Idle();
    s.Keys("g").Idle().Snap().Key(kEscape).Idle().Key(kEscape);
    EXPECT_EQ(s.Run(), 0);
    ExpectRow(s.snap(0), 13, {"Portadresse Parallel 4:", c.address, "0000h:040Eh Word", 0x0F});
    ExpectRow(s.snap(1), 13, {"Portadresse Parallel 4:", c.addressHex, "0000h:040Eh Word", 0x0F});
    ExpectRow(s.snap(2), 13, {"Timeout Parallel 4:", c.timeoutHex, "0000h:047Bh Byte", 0x0F});
    ExpectRow(s.snap(3), 13, {"Timeout Parallel 4:", c.timeout, "0000h:047Bh Byte", 0x0F});
    ExpectRow(s.snap(4), 5, {c.status, c.port, "    LPT4", 0x0F});
    // The rows around stay as they are: LPT3 above, the empty rows below.
    EXPECT_EQ(vt::LabelAt(s.snap(0), 12), "Portadresse Parallel 3:");
    EXPECT_EQ(vt::ResultAt(s.snap(0), 12), "000000d");
    for (int row : {14, 15}) EXPECT_EQ(s.snap(0).Text(4, vt::TableScreenRow(row), 74), std::string(74, ' '));
    EXPECT_EQ(vt::LabelAt(s.snap(4), 4), "     00000000");
    EXPECT_EQ(vt::SourceAt(s.snap(4), 4), "    LPT3");
  }
}

// The word at 040Eh changes while page G is open: each row leaves no cell
// of the text it had before.
TEST(EbdaPages, PageGWhenTheWordChangesWhileItIsOpen) {
  sim::Profile p = *sim::FindProfile("freedos");
  p.bios.configuration.clear();  // judged by the word alone
  vt::Session s(p);
  uint16_t ebda = 0;
  s.Keys("g").Idle().Snap();
  s.Do([&](sim::Pc& pc) {
    ebda = pc.Read16(0x40E);
    pc.Store16(0x40E, 0);
  });
  s.Idle(3).Snap();
  s.Do([&](sim::Pc& pc) { pc.Store16(0x40E, ebda); });
  s.Idle(3).Snap().Key(kEscape).Idle().Key(kEscape);
  EXPECT_EQ(s.Run(), 0);
  const char* shown[] = {"     kein Port", "     00000000", "     kein Port"};
  for (int i = 0; i < 3; ++i) {
    const vt::Snapshot& snap = s.snap(i);
    // The whole label field up to the result, blanks included.
    EXPECT_EQ(snap.Text(5, vt::TableScreenRow(5), 30), (std::string(shown[i]) + std::string(30, ' ')).substr(0, 30))
        << "snapshot " << i << "\n" << snap.Dump();
    EXPECT_EQ(vt::SourceAt(snap, 5), "    LPT4");
  }
  EXPECT_EQ(vt::ResultAt(s.snap(1), 5), "         00000000");
  EXPECT_EQ(vt::ResultAt(s.snap(2), 5), "         (EBDA)");
}

// What pages E, F and G make the machine do for LPT4: the ports read near
// the word's segment, and the printer numbers interrupt 17h is asked about.
struct Traffic {
  std::set<uint16_t> portsRead;
  std::set<uint16_t> printers;  // DX of interrupt 17h
};

void Watch(sim::Pc& pc, Traffic& t, uint16_t word) {
  for (uint16_t port = word; port < word + 4; ++port)
    pc.ServePort(port, [&t, port]() {
      t.portsRead.insert(port);
      return static_cast<uint8_t>(0x5A);
    });
  FarAddress bios = pc.Vector(0x17);
  pc.HookInterrupt(0x17, [&pc, &t, bios](Registers& r) {
    t.printers.insert(r.dx);
    pc.FarCall(bios, r);
  });
}

TEST(EbdaPages, NoPortAndNoBiosCallForAnEbda) {
  struct Case {
    const char* what;
    const char* profile;
    bool poke;  // 040Eh := 9FC0h on a machine whose BIOS keeps no EBDA
    bool read;  // the port behind 9FC0h is read and 17h asked about printer 4
  } cases[] = {
      {"EBDA", "freedos", false, false},
      {"EBDA, with drivers", "freedos-emm", false, false},
      {"a port at 9FC0h on a BIOS without an EBDA", "vga-at", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vt::Session s(c.profile);
    Traffic t;
    s.Do([&](sim::Pc& pc) {
      if (c.poke) pc.Store16(0x40E, 0x9FC0);
      Watch(pc, t, 0x9FC0);
    });
    s.Keys("e").Idle(3).Key(kEscape).Idle().Keys("f").Idle(3).Key(kEscape).Idle();
    s.Keys("g").Idle(3).Snap().Key(kEscape).Idle().Key(kEscape);
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(t.portsRead, c.read ? std::set<uint16_t>{0x9FC1} : std::set<uint16_t>{});
    std::set<uint16_t> printers = {0, 1, 2};
    if (c.read) printers.insert(3);
    EXPECT_EQ(t.printers, printers);
    if (c.read) {
      EXPECT_EQ(vt::ResultAt(s.snap(0), 5), "         01011010");
    }
  }
}

// Interrupt 15h C0h answered differently: the BIOS's answer, then `change`.
void ChangeConfigurationAnswer(sim::Pc& pc, std::function<void(sim::Pc&, Registers&)> change) {
  FarAddress bios = pc.Vector(0x15);
  pc.HookInterrupt(0x15, [&pc, bios, change](Registers& r) {
    bool c0 = r.AH() == 0xC0;
    pc.FarCall(bios, r);
    if (c0) change(pc, r);
  });
}

// Sets the table's EBDA bit, as a table some BIOS would have.
void EbdaBitAt(sim::Pc& pc, const Registers& r) {
  uint32_t feature = sim::Pc::Linear(r.es, static_cast<uint16_t>(r.bx + 5));
  pc.Store8(feature, static_cast<uint8_t>(pc.Read8(feature) | 0x04));
}

sim::Profile Without15hC0h(const char* name) {
  sim::Profile p = *sim::FindProfile(name);
  p.bios.configuration.clear();
  return p;
}

// How the word at 040Eh is judged: page E's row 13 in hexadecimal.
TEST(EbdaPages, HowTheWordIsJudged) {
  const char kEbda[] = "kein Port (EBDA)";
  struct Case {
    const char* what;
    sim::Profile profile;
    std::function<void(sim::Pc&)> setup;
    const char* shown;
  } cases[] = {
      {"the table says so and 12h leaves the KB out", *sim::FindProfile("freedos"), nullptr, kEbda},
      {"a memory manager moved it low and gave the KB back", *sim::FindProfile("freedos"),
       [](sim::Pc& pc) {
         pc.Store16(0x413, 640);
         pc.Store16(0x40E, 0x0C80);
       },
       kEbda},
      {"no 15h C0h: the segment right above 12h's 639 KB", Without15hC0h("freedos"), nullptr, kEbda},
      {"no 15h C0h: a word that is not the top of memory", Without15hC0h("freedos"),
       [](sim::Pc& pc) { pc.Store16(0x40E, 0x0278); }, "0278h"},
      {"no EBDA bit, 640 KB: 9FC0h is a port", *sim::FindProfile("vga-at"),
       [](sim::Pc& pc) { pc.Store16(0x40E, 0x9FC0); }, "9FC0h"},
      {"no 15h C0h, 640 KB: A000h is a port", Without15hC0h("vga-at"),
       [](sim::Pc& pc) { pc.Store16(0x40E, 0xA000); }, "A000h"},
      {"carry clear and AH 0, but ES:BX left as they came", *sim::FindProfile("vga-at"),
       [](sim::Pc& pc) {
         pc.Store16(0x40E, 0x0278);
         pc.Store8(0x0005, 0x04);  // 0000h:0005h as an EBDA bit
         ChangeConfigurationAnswer(pc, [](sim::Pc&, Registers& r) { r.es = r.bx = 0; });
       },
       "0278h"},
      {"carry set with AH 86h, a table with the bit in ES:BX", *sim::FindProfile("vga-at"),
       [](sim::Pc& pc) {
         pc.Store16(0x40E, 0x0278);
         ChangeConfigurationAnswer(pc, [](sim::Pc& pc, Registers& r) {
           EbdaBitAt(pc, r);
           r.SetAH(0x86);
           r.flags |= Registers::kCarryFlag;
         });
       },
       "0278h"},
      {"carry clear with AH 86h, a table with the bit in ES:BX", *sim::FindProfile("vga-at"),
       [](sim::Pc& pc) {
         pc.Store16(0x40E, 0x0278);
         ChangeConfigurationAnswer(pc, [](sim::Pc& pc, Registers& r) {
           EbdaBitAt(pc, r);
           r.SetAH(0x86);
         });
       },
       "0278h"},
      {"the table's bit, the word elsewhere", *sim::FindProfile("vga-at"),
       [](sim::Pc& pc) {
         pc.Store16(0x40E, 0x0278);
         ChangeConfigurationAnswer(pc, [](sim::Pc& pc, Registers& r) { EbdaBitAt(pc, r); });
       },
       kEbda},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vt::Session s(c.profile);
    if (c.setup) s.Do(c.setup);
    s.Keys("eh").Idle().Snap().Key(kEscape).Idle().Keys("f").Idle().Snap().Key(kEscape).Idle().Key(kEscape);
    EXPECT_EQ(s.Run(), 0);
    EXPECT_EQ(vt::ResultAt(s.snap(0), 13), c.shown) << s.snap(0).Dump();
    // Page F judges the same word the same way.
    EXPECT_EQ(vt::ResultAt(s.snap(1), 13) == kEbda, std::string(c.shown) == kEbda);
  }
}

}  // namespace
