// Page P's refusals against the refusal table itself: for every entry a
// call just outside its edge (refused) and, where registers or memory
// decide, one just inside (allowed). The sizes here are the services'
// own, written from their documentation, so a size changed in the table,
// or an entry taken out, fails a row; an entry with no row here fails the
// coverage check.
//
// A record of n bytes is put where the wrap of its offset decides: at
// offset 10000h - n in a segment that starts 1000h bytes below the end of
// VELKOR's program block it lies wholly above that end, in free memory;
// one byte further on, its offset wraps to the segment's start, which is
// memory in use.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "frame/state.h"
#include "tests/driver/interrupt_page.h"
#include "tests/driver/session.h"
#include "tools/interrupt_guard.h"

namespace {

enum Word { AX, BX, CX, DX, BP, SI, DI, DS, ES };

// A simulated PC the guard reads, standing or under a running VELKOR.
struct Machine {
  sim::Pc& pc;
  Registers Call(uint8_t number, uint16_t ax) {
    Registers r = ZeroRegisters();
    r.ax = ax;
    pc.Interrupt(number, r);
    return r;
  }
  uint16_t Psp() { return Call(0x21, 0x5100).bx; }
  uint16_t BlockParagraphs(uint16_t block) { return pc.Read16(sim::Pc::Linear(static_cast<uint16_t>(block - 1), 3)); }
  // The segment whose offset wrap sits on the end of VELKOR's block.
  uint16_t EdgeSegment() { return static_cast<uint16_t>(Psp() + BlockParagraphs(Psp()) - 0x0100); }
};

// The guard asked directly, on a machine of its own.
struct Standalone {
  sim::VirtualClock clock{vt::kDefaultStart};
  sim::Pc pc{*sim::FindProfile("vga-at"), clock};
  Machine m{pc};
  sim::Pc* previous = sim::current;
  uint16_t previousVersion = DosVersion;
  Standalone() {
    sim::current = &pc;
    Registers r = m.Call(0x21, 0x3000);
    DosVersion = static_cast<uint16_t>(r.AL() * 100 + r.AH());
  }
  ~Standalone() {
    sim::current = previous;
    DosVersion = previousVersion;
  }
};

// Where a record starts: the registers set, or memory written, for seg:off.
using Place = std::function<void(Machine&, Registers&, uint16_t seg, uint16_t off)>;

Place At(Word segment, Word offset) {
  return [=](Machine&, Registers& r, uint16_t seg, uint16_t off) {
    (&r.ax)[segment] = seg;
    (&r.ax)[offset] = off;
  };
}

const uint16_t kFree = 0x9000;  // free memory on every simulated machine

// A record written where the registers (or a record they name) point.
struct Edge {
  const char* what;
  uint8_t number;
  uint16_t ax;
  std::vector<std::pair<Word, uint16_t>> set;
  std::function<uint32_t(Machine&)> bytes;
  Place place;
};

std::function<uint32_t(Machine&)> Bytes(uint32_t n) {
  return [n](Machine&) { return n; };
}

void Poke16(Machine& m, uint16_t seg, uint16_t off, uint16_t v) {
  m.pc.Write8(sim::Pc::Linear(seg, off), static_cast<uint8_t>(v));
  m.pc.Write8(sim::Pc::Linear(seg, static_cast<uint16_t>(off + 1)), static_cast<uint8_t>(v >> 8));
}

// An FCB at DS:DX of 37 bytes, or 44 with FFh first (extended); its record
// size (at +0Eh, +15h extended) 0, so no records are read.
Edge Fcb(const char* what, uint8_t ah, bool extended) {
  return {what, 0x21, static_cast<uint16_t>(ah << 8), {{CX, 1}}, Bytes(extended ? 44 : 37),
          [extended](Machine& m, Registers& r, uint16_t seg, uint16_t off) {
            r.ds = seg;
            r.dx = off;
            m.pc.Write8(sim::Pc::Linear(seg, off), extended ? 0xFF : 0x00);
            Poke16(m, seg, static_cast<uint16_t>(off + (extended ? 0x15 : 0x0E)), 0);
          }};
}

// The records an FCB read puts at the DTA past its first 128 bytes: the
// FCB in free memory with its record size, the DTA where 2Fh says.
Edge DtaRecords(const char* what, uint8_t ah, uint16_t records, uint16_t size) {
  return {what, 0x21, static_cast<uint16_t>(ah << 8), {{CX, records}, {DS, kFree}},
          Bytes(static_cast<uint32_t>(ah == 0x27 ? records : 1) * size - 128),
          [size](Machine& m, Registers&, uint16_t seg, uint16_t off) {
            Poke16(m, kFree, 0x0E, size);
            uint16_t dta = static_cast<uint16_t>(off - 128);
            m.pc.SetDosFunction(0x2F, [seg, dta](Registers& r) {
              r.es = seg;
              r.bx = dta;
            });
          }};
}

std::vector<Edge> Edges() {
  auto line = [](Machine& m, Registers& r, uint16_t seg, uint16_t off) {
    r.ds = seg;
    r.dx = off;
    m.pc.Write8(sim::Pc::Linear(seg, off), 20);  // room for 20 characters: 22 bytes with the count bytes
  };
  // 13h 42h's packet in free memory: 2 blocks to the buffer at +4.
  auto diskPacket = [](Machine& m, Registers& r, uint16_t seg, uint16_t off) {
    r.ds = kFree;
    Poke16(m, kFree, 0, 0x0010);
    Poke16(m, kFree, 2, 2);
    Poke16(m, kFree, 4, off);
    Poke16(m, kFree, 6, seg);
  };
  // The packet itself, its count written back at +2: 0 blocks in it.
  auto packetItself = [](Machine& m, Registers& r, uint16_t seg, uint16_t off) {
    r.ds = seg;
    r.si = off;
    Poke16(m, seg, static_cast<uint16_t>(off + 2), 0);
  };
  // 25h with CX FFFFh (DOS 3.31 on): the packet at DS:BX, 1 sector to the buffer at +6.
  auto dosPacket = [](Machine& m, Registers& r, uint16_t seg, uint16_t off) {
    r.ds = kFree;
    Poke16(m, kFree, 4, 1);
    Poke16(m, kFree, 6, off);
    Poke16(m, kFree, 8, seg);
  };
  auto path = [](Machine& m, Registers& r, uint16_t seg, uint16_t off) {
    r.ds = seg;
    r.dx = off;
    const char name[] = "AB";  // the name goes after the path, 13 bytes with its 0
    for (int i = 0; i < 3; ++i) m.pc.Write8(sim::Pc::Linear(seg, static_cast<uint16_t>(off + i)), name[i]);
  };
  auto answered = [](uint8_t number, uint16_t ax, int reg, uint32_t unit) {
    return [=](Machine& m) {
      Registers r = m.Call(number, ax);
      return ((&r.ax)[reg] & (number == 0x67 && ax == 0x4E03 ? 0xFF : 0xFFFF)) * unit;
    };
  };
  return {
      {"13h 02h, 1 sector at ES:BX", 0x13, 0x0201, {}, Bytes(512), At(ES, BX)},
      {"40h 02h, 2 sectors at ES:BX", 0x40, 0x0202, {}, Bytes(1024), At(ES, BX)},
      {"13h 0Ah, a long sector at ES:BX", 0x13, 0x0A01, {}, Bytes(519), At(ES, BX)},
      {"13h 42h, 2 blocks where the packet says", 0x13, 0x4200, {{DX, 0x80}}, Bytes(1024), diskPacket},
      {"13h 42h, the packet at DS:SI", 0x13, 0x4200, {{DX, 0x80}}, Bytes(4), packetItself},
      {"25h, 2 sectors at DS:BX", 0x25, 0x0000, {{CX, 2}}, Bytes(1024), At(DS, BX)},
      {"25h, the packet's sector", 0x25, 0x0000, {{CX, 0xFFFF}}, Bytes(512), dosPacket},
      {"21h 0Ah, a line of 20 characters", 0x21, 0x0A00, {}, Bytes(22), line},
      {"21h 3Fh, 16 bytes", 0x21, 0x3F00, {{BX, 5}, {CX, 16}}, Bytes(16), At(DS, DX)},
      {"21h 4402h, 16 bytes", 0x21, 0x4402, {{CX, 16}}, Bytes(16), At(DS, DX)},
      {"21h 4404h, 16 bytes", 0x21, 0x4404, {{CX, 16}}, Bytes(16), At(DS, DX)},
      {"21h 6521h, 16 bytes capitalized", 0x21, 0x6521, {{CX, 16}}, Bytes(16), At(DS, DX)},
      {"21h 65A1h, 16 bytes capitalized", 0x21, 0x65A1, {{CX, 16}}, Bytes(16), At(DS, DX)},
      {"21h 47h, the current directory", 0x21, 0x4700, {}, Bytes(64), At(DS, SI)},
      {"21h 1Ah, the DTA", 0x21, 0x1A00, {}, Bytes(128), At(DS, DX)},
      {"10h 1Bh, state information", 0x10, 0x1B00, {}, Bytes(64), At(ES, DI)},
      {"10h 1C01h, the video state saved", 0x10, 0x1C01, {{CX, 7}}, Bytes(1024), At(ES, BX)},
      {"10h 1009h, palette and overscan", 0x10, 0x1009, {}, Bytes(17), At(ES, DX)},
      {"10h 1017h, 16 DAC registers", 0x10, 0x1017, {{CX, 16}}, Bytes(48), At(ES, DX)},
      {"10h 4F00h, VBE information", 0x10, 0x4F00, {}, Bytes(512), At(ES, DI)},
      {"10h 4F01h, VBE mode information", 0x10, 0x4F01, {}, Bytes(256), At(ES, DI)},
      {"21h 60h, a full path name", 0x21, 0x6000, {}, Bytes(128), At(ES, DI)},
      {"21h 38h, country information", 0x21, 0x3800, {}, Bytes(34), At(DS, DX)},
      {"21h 29h, a parsed name", 0x21, 0x2900, {}, Bytes(12), At(ES, DI)},
      {"33h 0016h, the mouse driver's state", 0x33, 0x0016, {}, answered(0x33, 0x0015, BX, 1), At(ES, DX)},
      {"21h 6501h, 16 bytes", 0x21, 0x6501, {{CX, 16}}, Bytes(16), At(ES, DI)},
      {"21h 6502h, 16 bytes", 0x21, 0x6502, {{CX, 16}}, Bytes(16), At(ES, DI)},
      {"21h 6504h, 16 bytes", 0x21, 0x6504, {{CX, 16}}, Bytes(16), At(ES, DI)},
      {"21h 6505h, 16 bytes", 0x21, 0x6505, {{CX, 16}}, Bytes(16), At(ES, DI)},
      {"21h 6506h, 16 bytes", 0x21, 0x6506, {{CX, 16}}, Bytes(16), At(ES, DI)},
      {"21h 6507h, 16 bytes", 0x21, 0x6507, {{CX, 16}}, Bytes(16), At(ES, DI)},
      {"21h 5Ah, a name after the path AB", 0x21, 0x5A00, {}, Bytes(15), path},
      {"21h 5E00h, the machine name", 0x21, 0x5E00, {}, Bytes(16), At(DS, DX)},
      {"21h 5F02h, the local device name", 0x21, 0x5F02, {}, Bytes(16), At(DS, SI)},
      {"21h 5F02h, the network name", 0x21, 0x5F02, {}, Bytes(128), At(ES, DI)},
      Fcb("21h 0Fh, an FCB", 0x0F, false),
      Fcb("21h 0Fh, an extended FCB", 0x0F, true),
      Fcb("21h 11h, an FCB", 0x11, false),
      Fcb("21h 12h, an extended FCB", 0x12, true),
      Fcb("21h 14h, an FCB", 0x14, false),
      Fcb("21h 15h, an FCB", 0x15, false),
      Fcb("21h 16h, an FCB", 0x16, false),
      Fcb("21h 21h, an FCB", 0x21, false),
      Fcb("21h 22h, an FCB", 0x22, false),
      Fcb("21h 23h, an FCB", 0x23, false),
      Fcb("21h 24h, an FCB", 0x24, false),
      Fcb("21h 27h, an extended FCB", 0x27, true),
      Fcb("21h 28h, an FCB", 0x28, false),
      DtaRecords("21h 14h, a 256-byte record into the DTA", 0x14, 0, 256),
      DtaRecords("21h 21h, a 200-byte record into the DTA", 0x21, 0, 200),
      DtaRecords("21h 27h, two 128-byte records into the DTA", 0x27, 2, 128),
      {"13h 48h, drive parameters", 0x13, 0x4800, {{DX, 0x80}}, Bytes(66), At(DS, SI)},
      {"15h 87h, the descriptor table", 0x15, 0x8700, {}, Bytes(48), At(ES, SI)},
      {"67h 4Dh, every handle's pages", 0x67, 0x4D00, {}, answered(0x67, 0x4B00, BX, 4), At(ES, DI)},
      {"67h 4E00h, the page map", 0x67, 0x4E00, {}, answered(0x67, 0x4E03, AX, 1), At(ES, DI)},
      {"67h 4E02h, the page map", 0x67, 0x4E02, {}, answered(0x67, 0x4E03, AX, 1), At(ES, DI)},
      {"67h 5300h, a handle's name", 0x67, 0x5300, {}, Bytes(8), At(ES, DI)},
      {"67h DE01h, VCPI's page table", 0x67, 0xDE01, {}, Bytes(4096), At(ES, DI)},
      {"67h DE01h, VCPI's three descriptors", 0x67, 0xDE01, {}, Bytes(24), At(DS, SI)},
  };
}

// One call judged, and what page P must do with it.
struct Case {
  std::string what;
  uint8_t number;
  Registers regs;
  bool refused;
  std::function<void(Machine&, Registers&)> setup;
};

Registers Typed(uint16_t ax, const std::vector<std::pair<Word, uint16_t>>& set) {
  Registers r = ZeroRegisters();
  r.ax = ax;
  r.ds = r.es = kFree;  // every other record in free memory
  for (const auto& s : set) (&r.ax)[s.first] = s.second;
  return r;
}

Case Plain(const std::string& what, uint8_t number, uint16_t ax, bool refused,
           std::vector<std::pair<Word, uint16_t>> set = {}) {
  return {what, number, Typed(ax, set), refused, {}};
}

// The calls whose registers decide by other means than a record's size,
// and the calls refused whatever their registers.
std::vector<Case> Conditions() {
  std::vector<Case> c = {
      Plain("15h 86h, 5 seconds", 0x15, 0x8600, false, {{CX, 0x004C}, {DX, 0x4B40}}),
      Plain("15h 86h, 5 seconds and 1 microsecond", 0x15, 0x8600, true, {{CX, 0x004C}, {DX, 0x4B41}}),
      Plain("21h 440Dh, write a track", 0x21, 0x440D, true, {{CX, 0x0841}}),
      Plain("21h 440Dh, format a track", 0x21, 0x440D, true, {{CX, 0x0842}}),
      Plain("21h 440Dh, set the media ID (FAT32)", 0x21, 0x440D, true, {{CX, 0x4846}}),
      Plain("21h 440Dh, read a track", 0x21, 0x440D, false, {{CX, 0x0861}}),
      Plain("21h 7305h, a write", 0x21, 0x7305, true, {{SI, 1}}),
      Plain("21h 7305h, a read", 0x21, 0x7305, false, {{SI, 0}}),
      Plain("15h 5307h, power off", 0x15, 0x5307, true, {{BX, 1}, {CX, 3}}),
      Plain("15h 5307h, suspend", 0x15, 0x5307, false, {{BX, 1}, {CX, 2}}),
      Plain("21h 26h, a PSP up to 0400h", 0x21, 0x2600, false, {{DX, 0x0030}}),
      Plain("21h 26h, a PSP up to 0410h", 0x21, 0x2600, true, {{DX, 0x0031}}),
      Plain("21h 55h, a PSP up to 0400h", 0x21, 0x5500, false, {{DX, 0x0030}}),
      Plain("21h 55h, a PSP up to 0410h", 0x21, 0x5500, true, {{DX, 0x0031}}),
      Plain("21h 38h DX FFFFh sets the country", 0x21, 0x3801, false, {{DX, 0xFFFF}, {DS, 0}}),
  };
  for (uint16_t ax : {0x000C, 0x0014, 0x0018}) {
    std::string n = "33h " + std::to_string(ax) + " (decimal)";
    c.push_back(Plain(n + ", an event routine for an event", 0x33, ax, true, {{CX, 1}}));
    c.push_back(Plain(n + ", for no event", 0x33, ax, false, {{CX, 0}}));
  }
  // The block moved by 15h 87h: 8 words to the 24-bit base at ES:SI+1Ah.
  for (uint32_t base : {0x3F0u, 0x3F1u}) {
    c.push_back({base == 0x3F0 ? "15h 87h, 16 bytes moved up to 0400h" : "15h 87h, 16 bytes moved up to 0401h", 0x15,
                 Typed(0x8700, {{CX, 8}, {SI, 0x100}}), base != 0x3F0, [base](Machine& m, Registers&) {
                   for (int i = 0; i < 3; ++i) m.pc.Write8(sim::Pc::Linear(kFree, 0x11A + i), static_cast<uint8_t>(base >> (8 * i)));
                 }});
  }
  // VELKOR's own blocks, and the paragraph after the program block.
  for (uint16_t ax : {0x4900, 0x4A00}) {
    std::string n = ax == 0x4900 ? "21h 49h" : "21h 4Ah";
    c.push_back({n + ", VELKOR's program block", 0x21, Typed(ax, {}), true,
                 [](Machine& m, Registers& r) { r.es = m.Psp(); }});
    c.push_back({n + ", VELKOR's environment", 0x21, Typed(ax, {}), true,
                 [](Machine& m, Registers& r) { r.es = m.pc.Read16(sim::Pc::Linear(m.Psp(), 0x2C)); }});
    c.push_back({n + ", the block after VELKOR's", 0x21, Typed(ax, {}), false, [](Machine& m, Registers& r) {
                   r.es = static_cast<uint16_t>(m.Psp() + m.BlockParagraphs(m.Psp()) + 1);
                 }});
  }
  struct Always {
    uint8_t number;
    uint16_t ax;
    const char* what;
  };
  const Always always[] = {
      {0x18, 0x0000, "ROM BASIC"}, {0x19, 0x1234, "bootstrap"}, {0x20, 0x0000, "end the program"},
      {0x22, 0x0000, "the terminate address"}, {0x27, 0x0000, "end and stay resident"},
      {0x21, 0x0000, "21h 00h"}, {0x21, 0x3100, "21h 31h"}, {0x21, 0x4C00, "21h 4Ch"},
      {0x00, 0x0000, "VELKOR's division hook"}, {0x1B, 0x0000, "VELKOR's Ctrl-Break hook"},
      {0x23, 0x0000, "VELKOR's Ctrl-C hook"}, {0x1D, 0x0000, "video parameters"}, {0x1E, 0x0000, "diskette parameters"},
      {0x1F, 0x0000, "graphics characters"}, {0x41, 0x0000, "first fixed disk's parameters"},
      {0x43, 0x0000, "EGA graphics characters"}, {0x44, 0x0000, "PCjr graphics characters"},
      {0x46, 0x0000, "second fixed disk's parameters"}, {0x30, 0x0000, "DOS's far jump"}, {0x31, 0x0000, "its slot"},
      {0x15, 0x8900, "protected mode"}, {0x67, 0x5500, "EMS: alter the map and jump"},
      {0x67, 0x5600, "EMS: alter the map and call"}, {0x67, 0xDE0C, "VCPI: protected mode"},
      {0x67, 0xDE0B, "VCPI: the interrupt controllers' vectors"}, {0x67, 0xDE09, "VCPI: the debug registers"},
      {0x67, 0xDE04, "VCPI: a 4 KB page"}, {0x15, 0xC207, "pointing device handler"},
      {0x15, 0xC201, "pointing device reset"}, {0x15, 0xC205, "pointing device initialized"},
      {0x15, 0x8300, "event wait"}, {0x33, 0x0017, "mouse state restored"}, {0x13, 0x0301, "write sectors"},
      {0x13, 0x0500, "format a track"}, {0x13, 0x0600, "format a track, bad sectors"}, {0x13, 0x0700, "format the drive"},
      {0x13, 0x0B01, "write long"}, {0x13, 0x1A00, "low-level format"}, {0x13, 0x4300, "extended write"},
      {0x40, 0x0301, "diskette BIOS at 40h: write"}, {0x40, 0x0500, "diskette BIOS at 40h: format"},
      {0x26, 0x0000, "absolute disk write"}, {0x10, 0x0581, "PCjr: the CPU's page"}, {0x10, 0x0582, "PCjr: the display's page"},
      {0x10, 0x0583, "PCjr: both pages"},
  };
  for (const Always& a : always) c.push_back(Plain(a.what, a.number, a.ax, true));
  // Their neighbours go through.
  const Always neighbours[] = {
      {0x15, 0x8301, "event wait cancelled"}, {0x10, 0x0580, "PCjr: the page registers read"},
      {0x67, 0xDE00, "VCPI: installation check"}, {0x15, 0xC200, "pointing device disabled"},
      {0x15, 0xC206, "pointing device status"}, {0x33, 0x0015, "mouse state size"}, {0x13, 0x0401, "verify sectors"},
      {0x21, 0x4D00, "21h 4Dh"}, {0x67, 0x5700, "EMS: move a region"},
  };
  for (const Always& a : neighbours) c.push_back(Plain(a.what, a.number, a.ax, false));
  return c;
}

// Each edge just inside (allowed) and just outside (refused).
std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const Edge& e : Edges()) {
    for (bool outside : {false, true}) {
      Edge edge = e;
      cases.push_back({std::string(e.what) + (outside ? ", one byte over the edge" : ", up to the edge"), e.number,
                       Typed(e.ax, e.set), outside, [edge, outside](Machine& m, Registers& r) {
                         uint32_t n = edge.bytes(m);
                         uint16_t off = static_cast<uint16_t>(0x10000 - n + (outside ? 1 : 0));
                         edge.place(m, r, m.EdgeSegment(), off);
                       }});
    }
  }
  for (Case& c : Conditions()) cases.push_back(c);
  return cases;
}

// The registers of the case on its machine; a vector the simulated PC
// leaves empty is refused for that alone, so it gets a handler.
Registers Prepare(const Case& c, Machine& m) {
  if (m.pc.Vector(c.number).IsNull()) m.pc.HookInterrupt(c.number, [](Registers&) {});
  Registers r = c.regs;
  if (c.setup) c.setup(m, r);
  return r;
}

bool Refused(const Case& c) {
  Standalone machine;
  Registers r = Prepare(c, machine.m);
  return !MayCallInterrupt(c.number, r);
}

std::string HexDigits(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%X", v);
  return b;
}

// Page P's bottom row after the case is typed and F10 pressed.
std::string BottomRowAfter(const Case& c) {
  vt::Session s;
  Machine m{s.pc()};
  Registers r = Prepare(c, m);
  const uint8_t bytes[] = {r.AL(), r.AH(), r.BL(), r.BH(), r.CL(), r.CH(), r.DL(), r.DH()};
  const uint16_t words[] = {r.bp, r.si, r.di, r.ds, r.es};
  s.Keys("p").Idle().Keys("h").Idle().Keys("r");
  for (int e = vt::kAL; e < vt::kFlags; ++e) {
    unsigned v = e <= vt::kDH ? bytes[e] : words[e - vt::kBP];
    if (v == 0) continue;
    s.Key(sim::key::kHome);
    for (int i = 0; i < e; ++i) s.Key(sim::key::kDown);
    s.Idle().Key(sim::key::kEnter).Keys(HexDigits(v)).Key(sim::key::kEnter).Idle();
  }
  s.Keys("i" + HexDigits(c.number) + "\r").Idle().Key(sim::key::kF10).Idle();
  if (c.number == 0x21 && r.AH() == 0x0A && !c.refused) s.Keys("\r").Idle();  // the line the call waits for
  s.Snap().Key(sim::key::kEscape).Idle().Key(sim::key::kEscape);
  int code = s.Run();
  if (code != 0 || s.snaps().empty()) return "exit code " + std::to_string(code);
  return s.snap(0).Trimmed(25);
}

TEST(RefusalTable, EveryCallJustInsideItsEdgeRunsAndJustOutsideIsRefused) {
  for (const Case& c : Cases()) EXPECT_EQ(Refused(c), c.refused) << c.what;
}

// The same on the screen: message 20 on page P's bottom row for the calls
// refused, the key help for the others, which ran.
TEST(RefusalTable, PageShowsMessage20ExactlyForTheCallsOutsideTheirEdges) {
  const std::string refused = std::string(24, ' ') + "Keine gültige Interrupt-Nummer";
  const std::string help = "  <B>inär  <O>ktal  <D>ezimal  <H>ex  <R>eset  <I>nterrupt  <F10> Go  <Escape>";
  for (const Case& c : Cases()) EXPECT_EQ(BottomRowAfter(c), c.refused ? refused : help) << c.what;
}

TEST(RefusalTable, EveryEntryHasARefusedCallAndAConditionalOneAnAllowedOne) {
  RefusalKey keys[255];
  uint8_t n = RefusalKeys(keys, 255);
  ASSERT_GT(n, 100);
  std::vector<Case> cases = Cases();
  auto covers = [](const RefusalKey& k, const Case& c) {
    return c.number == k.number && (k.ah < 0 || k.ah == c.regs.AH()) && (k.al < 0 || k.al == c.regs.AL());
  };
  for (uint8_t i = 0; i < n; ++i) {
    const RefusalKey& k = keys[i];
    int entries = 0, refused = 0, allowed = 0;
    for (uint8_t j = 0; j < n; ++j)
      entries += keys[j].number == k.number && keys[j].ah == k.ah && keys[j].al == k.al;
    for (const Case& c : cases) {
      if (!covers(k, c)) continue;
      (c.refused ? refused : allowed) += 1;
    }
    std::string name = std::to_string(k.number) + " AH " + std::to_string(k.ah) + " AL " + std::to_string(k.al);
    EXPECT_GE(refused, entries) << "interrupt " << name << ": a refused call for each of its entries";
    if (k.conditional) {
      EXPECT_GE(allowed, 1) << "interrupt " << name << ": an allowed call beside it";
    }
  }
}

}  // namespace
