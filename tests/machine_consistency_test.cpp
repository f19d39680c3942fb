// Cross-checks that a real machine always passes, run on every simulated
// machine: two places that tell the same fact about the hardware must
// agree, and what the BIOS offers must belong to its class. Each row reads
// the machine as a program does (interrupts, the data area, the CMOS
// ports) and compares the readings with each other or with the machine's
// description, never with the derivation's own numbers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/simulated/pc.h"
#include "tests/driver/result_table.h"
#include "tests/driver/session.h"

namespace {

using sim::Adapter;
using sim::BiosClass;
using sim::DriveType;
using sim::KeyboardKind;
using sim::Machine;

std::string Hex(unsigned v) {
  char s[8];
  std::snprintf(s, sizeof s, "%04Xh", v);
  return s;
}

// What a program can read of one machine.
class Reading {
 public:
  explicit Reading(const sim::Profile& p) : clock_({1994, 12, 5, 9, 5, 3, 0}), pc_(p, clock_), m(p.machine) {}

  Registers Call(uint8_t number, uint16_t ax, uint16_t bx = 0) {
    Registers r = ZeroRegisters();
    r.ax = ax;
    r.bx = bx;
    pc_.Interrupt(number, r);
    return r;
  }
  uint8_t Byte(uint32_t address) { return pc_.Read8(address); }
  uint16_t Word(uint32_t address) { return pc_.Read16(address); }
  uint8_t Cmos(uint8_t reg) {
    pc_.Out(0x70, reg);
    return pc_.In(0x71);
  }
  uint16_t CmosWord(uint8_t low) { return static_cast<uint16_t>(Cmos(low) | Cmos(static_cast<uint8_t>(low + 1)) << 8); }
  bool HasCmos() { return m.biosClass == BiosClass::kAt || m.biosClass == BiosClass::kEnhancedAt; }
  bool Vector(uint8_t n) { return !pc_.Vector(n).IsNull(); }
  std::vector<uint32_t> Served() { return pc_.ServedAddresses(); }

  uint16_t Equipment() { return Call(0x11, 0).ax; }
  unsigned EquipmentDrives() { return (Equipment() & 1) ? ((Equipment() >> 6) & 3) + 1 : 0; }
  unsigned Count(uint32_t table) {
    unsigned n = 0;
    for (uint32_t i = 0; i < 4; ++i) n += Word(table + 2 * i) != 0;
    return n;
  }
  bool XmsLoaded() { return Call(0x2F, 0x4300).AL() == 0x80; }
  // Interrupt 15h C0h's table, linear; 0 when the BIOS answers with no table.
  uint32_t ConfigurationTable() {
    Registers c = Call(0x15, 0xC000);
    return c.Carry() || c.AH() != 0 ? 0 : pc_.Linear(c.es, c.bx);
  }
  // The table says the BIOS keeps an extended data area, named in 040Eh.
  bool Ebda() {
    uint32_t table = ConfigurationTable();
    return table != 0 && (Byte(table + 5) & 0x04) != 0;
  }

  // DOS's memory chain as a program walks it: from a block on to the one
  // marked last; a fault when a block has no signature or runs past the
  // first megabyte.
  struct Block {
    uint16_t segment, owner, size;
    char kind;
    std::string name;
  };
  Block BlockAt(uint16_t segment) {
    uint32_t a = static_cast<uint32_t>(segment) << 4;
    std::string name;
    for (uint32_t i = 8; i < 16 && Byte(a + i) != 0; ++i) name += static_cast<char>(Byte(a + i));
    return {segment, Word(a + 1), Word(a + 3), static_cast<char>(Byte(a)), name};
  }
  uint16_t FirstBlock() {
    Registers r = Call(0x21, 0x5200);
    return Word((static_cast<uint32_t>(r.es) << 4) + static_cast<uint16_t>(r.bx - 2));
  }
  std::vector<Block> Chain(uint16_t from, std::string& fault) {
    std::vector<Block> blocks;
    uint32_t segment = from;
    for (int i = 0; i < 1000; ++i) {
      Block b = BlockAt(static_cast<uint16_t>(segment));
      if (b.kind != 'M' && b.kind != 'Z') {
        fault = "no block at " + Hex(segment);
        return blocks;
      }
      blocks.push_back(b);
      segment += b.size + 1u;
      if (segment > 0x10000) {
        fault = "the block at " + Hex(b.segment) + " runs past the first megabyte";
        return blocks;
      }
      if (b.kind == 'Z') return blocks;
    }
    fault = "a chain without end";
    return blocks;
  }
  // The conventional chain and, behind the link block, the upper one.
  std::vector<Block> WholeChain(std::string& fault) {
    std::vector<Block> blocks = Chain(FirstBlock(), fault);
    if (!fault.empty()) return blocks;
    uint16_t top = static_cast<uint16_t>(Call(0x12, 0).ax * 64u);
    const Block& last = blocks.back();
    if (last.segment + last.size + 1u != top - 1u || BlockAt(static_cast<uint16_t>(top - 1)).kind != 'M') return blocks;
    std::vector<Block> upper = Chain(static_cast<uint16_t>(top - 1), fault);
    blocks.insert(blocks.end(), upper.begin(), upper.end());
    return blocks;
  }

 private:
  sim::VirtualClock clock_;
  sim::Pc pc_;

 public:
  const Machine m;
};

// The physical facts of each CMOS diskette type: sectors per track, and the
// states an AT BIOS may record in its media byte for the drive (bits 2-0)
// and the data rate of its own media (bits 7-6).
struct DriveFacts {
  uint8_t cmosType;
  uint8_t sectors;
  std::vector<uint8_t> states;
  uint8_t rate;
};
const DriveFacts kDrives[] = {
    {1, 9, {0, 3}, 0x80},         // 360 KB: 250 kbit/s
    {2, 15, {1, 2, 4, 5}, 0x00},  // 1.2 MB: 500 kbit/s
    {3, 9, {7}, 0x80},            // 720 KB
    {4, 18, {7}, 0x00},           // 1.44 MB
};
const DriveFacts* FactsOfCmosType(uint8_t type) {
  for (const DriveFacts& d : kDrives)
    if (d.cmosType == type) return &d;
  return nullptr;
}

// A row: what it checks, and the disagreements it finds (empty: none).
struct Check {
  const char* what;
  std::function<std::string(Reading&)> run;
};

const Check kChecks[] = {
    {"the model byte belongs to the BIOS class",
     [](Reading& r) {
       uint8_t model = r.Byte(0xFFFFE);
       uint8_t want = r.m.biosClass == BiosClass::kPc ? 0xFF : r.m.biosClass == BiosClass::kXt ? 0xFE : 0xFC;
       return model == want ? "" : "model byte " + Hex(model);
     }},
    {"the equipment word counts the serial ports of the port table",
     [](Reading& r) {
       unsigned counted = (r.Equipment() >> 9) & 7, table = r.Count(0x400);
       return counted == table ? "" : std::to_string(counted) + " counted, " + std::to_string(table) + " in 0400h";
     }},
    {"the equipment word counts the printers of the port table",
     [](Reading& r) -> std::string {
       unsigned counted = r.Equipment() >> 14, table = r.Count(0x408);
       if (r.m.quirks.printerCount >= 0) return "";  // DOSBox counts three and registers none
       if (r.Ebda()) table -= r.Word(0x40E) != 0;    // the fourth word names the EBDA
       return counted == table ? "" : std::to_string(counted) + " counted, " + std::to_string(table) + " in 0408h";
     }},
    {"the equipment word names the diskette drives of the description",
     [](Reading& r) {
       return r.EquipmentDrives() == r.m.diskettes.size() ? "" : std::to_string(r.EquipmentDrives()) + " drives";
     }},
    {"the equipment word and 0410h name the coprocessor of the description",
     [](Reading& r) {
       bool word = (r.Equipment() & 2) != 0, byte = (r.Byte(0x410) & 2) != 0;
       return word == r.m.coprocessor && byte == word ? "" : "coprocessor bit " + std::to_string(word);
     }},
    {"a PS/2 mouse has the pointing device bit",
     [](Reading& r) -> std::string {
       if (!r.m.mouse.driver || r.Call(0x33, 0x0024).CH() != 4) return "";
       return (r.Equipment() & 4) ? "" : "PS/2 mouse without bit 2";
     }},
    {"a serial mouse has its port, and the modem is elsewhere",
     [](Reading& r) -> std::string {
       if (!r.m.mouse.driver || r.Call(0x33, 0x0024).CH() != 2) return "";
       uint8_t irq = r.Call(0x33, 0x0024).CL();
       uint16_t port = irq == 4 ? 0x3F8 : irq == 3 ? 0x2F8 : 0;
       bool registered = port != 0 && (r.Word(0x400) == port || r.Word(0x402) == port);
       if (!registered) return "no port for IRQ " + std::to_string(irq);
       return irq == 4 && r.m.ports.modemOnCom1 ? "mouse and modem on COM1" : "";
     }},
    {"the start mode of the equipment word, the mode and the CRT port belong to the adapter",
     [](Reading& r) -> std::string {
       bool mono = r.m.video.adapter == Adapter::kMda || r.m.video.monitor == sim::Monitor::kMonochrome;
       unsigned start = (r.Equipment() >> 4) & 3;
       uint8_t mode = r.Byte(0x449);
       uint16_t crt = r.Word(0x463);
       if (start != (mono ? 3u : 2u)) return "start mode bits " + std::to_string(start);
       if ((mode == 7) != mono) return "mode " + std::to_string(mode);
       return crt == (mono ? 0x3B4 : 0x3D4) ? "" : "CRT port " + Hex(crt);
     }},
    {"only an EGA or VGA BIOS keeps its save pointer, only a VGA BIOS answers 1A00h",
     [](Reading& r) -> std::string {
       bool egaVga = r.m.video.adapter == Adapter::kEga || r.m.video.adapter == Adapter::kVga;
       bool vga = r.m.video.adapter == Adapter::kVga;
       if ((r.Byte(0x4A8) != 0) != egaVga) return "04A8h " + Hex(r.Byte(0x4A8));
       return (r.Call(0x10, 0x1A00).AL() == 0x1A) == vga ? "" : "1A00h answered wrongly";
     }},
    {"base memory: 0413h, interrupt 12h and CMOS 15h/16h agree, but for the EBDA",
     [](Reading& r) -> std::string {
       uint16_t data = r.Word(0x413), bios = r.Call(0x12, 0).ax;
       if (data != bios || data != r.m.memory.baseKb - r.m.memory.ebdaKb) return "0413h " + std::to_string(data);
       if (!r.HasCmos()) return "";
       return r.CmosWord(0x15) == r.m.memory.baseKb ? "" : "CMOS " + std::to_string(r.CmosWord(0x15));
     }},
    {"15h C0h: a table with the model byte or carry with AH 80h or 86h, and an EBDA where it says so",
     [](Reading& r) -> std::string {
       Registers c = r.Call(0x15, 0xC000);
       uint32_t table = r.ConfigurationTable();
       if (table == 0) {
         if (!c.Carry() || (c.AH() != 0x80 && c.AH() != 0x86)) return "no table, AH " + Hex(c.AH());
         return r.m.memory.ebdaKb == 0 ? "" : "an EBDA the BIOS does not tell";
       }
       if (r.Word(table) < 8 || r.Byte(table + 2) != r.Byte(0xFFFFE)) return "table at " + Hex(table >> 4);
       if (r.Byte(table + 5) & 0x04 ? r.m.memory.ebdaKb == 0 : r.m.memory.ebdaKb != 0) return "EBDA bit";
       if (!r.Ebda()) return "";
       // At the top of base memory, its first byte counting its kilobytes.
       uint16_t segment = r.Word(0x40E), kb = r.Call(0x12, 0).ax;
       if (segment != kb * 64u) return "EBDA at " + Hex(segment) + " under " + std::to_string(kb) + " KB";
       return r.Byte(segment * 16u) == r.m.memory.ebdaKb ? "" : "EBDA of " + std::to_string(r.Byte(segment * 16u)) + " KB";
     }},
    {"CMOS 10h names the drives the equipment word counts",
     [](Reading& r) -> std::string {
       if (!r.HasCmos()) return "";
       uint8_t types = r.Cmos(0x10);
       unsigned named = (types >> 4 != 0) + ((types & 0x0F) != 0);
       return named == r.EquipmentDrives() ? "" : std::to_string(named) + " drives in CMOS 10h";
     }},
    {"the media bytes belong to the drives of CMOS 10h",
     [](Reading& r) -> std::string {
       if (!r.HasCmos()) return r.Byte(0x490) == 0 && r.Byte(0x491) == 0 ? "" : "media bytes without an AT BIOS";
       uint8_t types = r.Cmos(0x10);
       for (int drive = 0; drive < 2; ++drive) {
         uint8_t type = drive == 0 ? types >> 4 : types & 0x0F;
         uint8_t media = r.Byte(0x490 + drive);
         const DriveFacts* f = FactsOfCmosType(type);
         if (!f) {
           if (media != 0) return "media byte " + Hex(media) + " for no drive";
           continue;
         }
         bool stateFits = false;
         for (uint8_t s : f->states) stateFits = stateFits || (media & 7) == s;
         if (!stateFits || (media & 0xC0) != f->rate) return "media byte " + Hex(media) + " in a drive of type " + std::to_string(type);
       }
       return "";
     }},
    {"the BIOS's tables lie apart from the routines the machine serves",
     [](Reading& r) -> std::string {
       uint32_t disk = r.Word(0x1E * 4 + 2) * 16u + r.Word(0x1E * 4), config = r.ConfigurationTable();
       for (uint32_t a : r.Served()) {
         if (a >= disk && a < disk + 11) return "a routine in the diskette table at " + Hex(a);
         if (config != 0 && a >= config && a < config + 2 + r.Word(config)) return "a routine in 15h C0h's table at " + Hex(a);
       }
       return "";
     }},
    {"the diskette table's sectors belong to the largest drive",
     [](Reading& r) -> std::string {
       // Where interrupt 1Eh points: DOS's copy at 0522h or the BIOS's own.
       uint32_t table = r.Word(0x1E * 4 + 2) * 16u + r.Word(0x1E * 4);
       if (r.m.dos.copiesDisketteTable != (table == 0x522)) return "the table at " + Hex(table);
       uint8_t sectors = r.Byte(table + 4);
       if (r.m.diskettes.empty()) return sectors == 0 ? "" : "a table without a drive";
       uint8_t most = 0;
       if (r.HasCmos()) {
         uint8_t types = r.Cmos(0x10);
         for (uint8_t t : {static_cast<uint8_t>(types >> 4), static_cast<uint8_t>(types & 0x0F)})
           if (const DriveFacts* f = FactsOfCmosType(t)) most = std::max(most, f->sectors);
       } else {
         for (DriveType t : r.m.diskettes) most = std::max(most, kDrives[static_cast<int>(t)].sectors);
       }
       return sectors == most ? "" : std::to_string(sectors) + " sectors, the largest drive has " + std::to_string(most);
     }},
    {"CMOS 14h agrees with the equipment word",
     [](Reading& r) -> std::string {
       if (!r.HasCmos()) return "";
       uint8_t c = r.Cmos(0x14);
       uint16_t e = r.Equipment();
       if ((c & 0x03) != (e & 0x03)) return "diskette or coprocessor bit: CMOS " + Hex(c) + ", word " + Hex(e);
       if ((c & 1) && (c & 0xC0) != (e & 0xC0)) return "drive count: CMOS " + Hex(c) + ", word " + Hex(e);
       unsigned cmosDisplay = (c >> 4) & 3, start = (e >> 4) & 3;
       if (cmosDisplay == 0) return r.Byte(0x4A8) != 0 ? "" : "EGA/VGA in CMOS without its BIOS";
       return cmosDisplay == start ? "" : "display: CMOS " + std::to_string(cmosDisplay) + ", word " + std::to_string(start);
     }},
    {"CMOS 17h/18h against interrupt 15h function 88h, with and without XMS",
     [](Reading& r) -> std::string {
       if (!r.HasCmos()) return "";
       uint16_t cmos = r.CmosWord(0x17);
       Registers a = r.Call(0x15, 0x8800);
       if (a.Carry()) return "function 88h missing on an AT";
       if (cmos != r.m.memory.extendedKb) return "CMOS holds " + std::to_string(cmos);
       uint16_t want = r.XmsLoaded() ? 0 : cmos;
       return a.ax == want ? "" : "88h answers " + std::to_string(a.ax) + " KB";
     }},
    {"the CMOS checksum covers 10h to 2Dh",
     [](Reading& r) -> std::string {
       if (!r.HasCmos()) return "";
       unsigned sum = 0;
       for (uint8_t reg = 0x10; reg <= 0x2D; ++reg) sum += r.Cmos(reg);
       unsigned stored = static_cast<unsigned>(r.Cmos(0x2E) << 8 | r.Cmos(0x2F));
       return stored == sum ? "" : "checksum " + Hex(stored) + ", sum " + Hex(sum);
     }},
    {"the EMS page frame and pages fit the machine",
     [](Reading& r) -> std::string {
       if (!r.Vector(0x67)) return r.m.memory.ems ? "EMS described, no vector" : "";
       Registers f = r.Call(0x67, 0x4100), n = r.Call(0x67, 0x4200);
       if (f.AH() != 0 || n.AH() != 0) return "";  // an error status: nothing to compare
       uint16_t frame = f.bx;
       if (frame != r.m.memory.emsPageFrame) return "frame " + Hex(frame);
       bool adapterRom = (r.m.video.adapter == Adapter::kEga || r.m.video.adapter == Adapter::kVga) && frame < 0xC800;
       if (frame < 0xC000 || frame > 0xEC00 || frame % 0x0400 != 0 || adapterRom) return "frame " + Hex(frame);
       if (n.bx > n.dx) return "more free pages than pages";
       if (r.m.quirks.emsOwnPool) return "";
       return static_cast<uint32_t>(n.dx) * 16 <= r.m.memory.extendedKb ? "" : "more EMS than extended memory";
     }},
    {"the drivers fit DOS and the processor",
     [](Reading& r) -> std::string {
       int dos = r.m.dos.major * 100 + r.m.dos.minor;
       if (r.m.resident.doskey && dos < 500) return "DOSKEY under DOS " + std::to_string(dos);
       if (r.XmsLoaded() && !r.HasCmos()) return "XMS without an AT";
       if (r.Vector(0x67) && r.m.processor < sim::Processor::k80386) return "EMS without a 386";
       if (r.Vector(0x67) && !r.XmsLoaded()) return "EMM386 without HIMEM";
       std::string fault;
       bool upper = r.WholeChain(fault).size() > r.Chain(r.FirstBlock(), fault).size();
       if (upper && (!r.Vector(0x67) || dos < 500)) return "upper memory blocks without EMM386 and DOS 5";
       return "";
     }},
    // DOS's "SC" blocks span what is not memory (the link block over the
    // adapters); every other upper block must be RAM the manager mapped.
    {"the upper memory blocks lie beside the adapter's ROM and the EMS page frame",
     [](Reading& r) -> std::string {
       std::string fault;
       size_t low = r.Chain(r.FirstBlock(), fault).size();
       std::vector<Reading::Block> blocks = r.WholeChain(fault);
       Registers f = r.Call(0x67, 0x4100);
       bool frame = r.Vector(0x67) && f.AH() == 0;
       bool rom = r.m.video.adapter == Adapter::kEga || r.m.video.adapter == Adapter::kVga;
       for (size_t i = low; i < blocks.size(); ++i) {
         const Reading::Block& b = blocks[i];
         if (b.name == "SC") continue;
         uint32_t from = b.segment, to = b.segment + b.size + 1u;
         if (rom && from < 0xC800) return "the block at " + Hex(b.segment) + " over the adapter's ROM";
         if (frame && from < f.bx + 0x1000u && to > f.bx) return "the block at " + Hex(b.segment) + " in the page frame";
       }
       return "";
     }},
    {"the memory chain reaches interrupt 12h's size, or its link block into the upper chain",
     [](Reading& r) -> std::string {
       std::string fault;
       std::vector<Reading::Block> low = r.Chain(r.FirstBlock(), fault);
       if (!fault.empty()) return fault;
       uint32_t top = r.Call(0x12, 0).ax * 64u;
       const Reading::Block& last = low.back();
       uint32_t end = last.segment + last.size + 1u;
       if (end == top) return "";
       if (end != top - 1) return "the chain ends at " + Hex(end) + ", memory at " + Hex(top);
       Reading::Block link = r.BlockAt(static_cast<uint16_t>(top - 1));
       if (link.kind != 'M' || link.owner != 0x0008) return "no link block of DOS's at " + Hex(top - 1);
       r.Chain(link.segment, fault);
       return fault;
     }},
    {"DOS 5's list of lists names the upper chain's link block, or none",
     [](Reading& r) -> std::string {
       if (r.m.dos.major < 5) return "";
       std::string fault;
       std::vector<Reading::Block> low = r.Chain(r.FirstBlock(), fault);
       bool upper = r.WholeChain(fault).size() > low.size();
       Registers l = r.Call(0x21, 0x5200);
       uint16_t head = r.Word((static_cast<uint32_t>(l.es) << 4) + static_cast<uint16_t>(l.bx + 0x66));
       uint16_t want = upper ? static_cast<uint16_t>(r.Call(0x12, 0).ax * 64u - 1) : 0xFFFF;
       return head == want ? "" : "list of lists 66h: " + Hex(head);
     }},
    {"free memory is the largest free block of the chain",
     [](Reading& r) -> std::string {
       std::string fault;
       std::vector<Reading::Block> low = r.Chain(r.FirstBlock(), fault);
       if (!fault.empty()) return fault;
       uint16_t largest = 0;
       for (const Reading::Block& b : low)
         if (b.owner == 0) largest = std::max(largest, b.size);
       Registers a = r.Call(0x21, 0x4800, 0xFFFF);
       if (!a.Carry() || a.ax != 8) return "48h answers " + Hex(a.ax);
       return a.bx == largest ? "" : "48h offers " + Hex(a.bx) + ", the largest free block is " + Hex(largest);
     }},
    {"every block belongs to DOS, to nobody or to a program whose PSP is in the chain",
     [](Reading& r) -> std::string {
       std::string fault;
       std::vector<Reading::Block> blocks = r.WholeChain(fault);
       if (!fault.empty()) return fault;
       for (const Reading::Block& b : blocks) {
         if (b.owner == 0 || b.owner == 0x0008 || b.owner == r.m.dosSettings.shellPsp) continue;
         bool found = false;
         for (const Reading::Block& p : blocks) found = found || p.segment + 1u == b.owner;
         if (!found || r.Word(static_cast<uint32_t>(b.owner) << 4) != 0x20CD)
           return "the block at " + Hex(b.segment) + " belongs to " + Hex(b.owner);
       }
       return "";
     }},
    {"the current program's PSP heads a block of its own",
     [](Reading& r) -> std::string {
       uint16_t psp = r.Call(0x21, 0x5100).bx;
       Reading::Block b = r.BlockAt(static_cast<uint16_t>(psp - 1));
       if (b.owner != psp) return "the block of PSP " + Hex(psp) + " belongs to " + Hex(b.owner);
       if (r.m.dos.major >= 4 && b.name != "VELKOR") return "its block is named " + b.name;
       return "";
     }},
    {"CMOS register C: the periodic flag at register A's rate, the update flag, and a read clears them",
     [](Reading& r) -> std::string {
       if (!r.HasCmos()) return "";
       uint8_t a = r.Cmos(0x0A), b = r.Cmos(0x0B);
       uint8_t first = r.Cmos(0x0C), second = r.Cmos(0x0C);  // the clock stands still between them
       if (((first & 0x40) != 0) != ((a & 0x0F) != 0)) return "register C " + Hex(first) + ", register A " + Hex(a);
       if (!(b & 0x80) && !(first & 0x10)) return "no update flag since the start: " + Hex(first);
       if (((first & 0x80) != 0) != ((first & b & 0x70) != 0)) return "request flag: " + Hex(first);
       return second == 0 ? "" : "register C " + Hex(second) + " right after a read";
     }},
    {"Num Lock is off at start with an XT or AT keyboard; its LED follows it",
     [](Reading& r) -> std::string {
       bool on = (r.Byte(0x417) & 0x20) != 0;
       bool enhanced = r.m.keyboard.kind == KeyboardKind::kEnhanced;
       if (on && !enhanced) return "Num Lock on with an 83- or 84-key keyboard";
       if (enhanced && ((r.Byte(0x497) & 0x02) != 0) != on) return "0497h " + Hex(r.Byte(0x497));
       return "";
     }},
    {"DOS's date is the clock chip's; without one DOS started at 1.1.1980 0:00",
     [](Reading& r) -> std::string {
       Registers date = r.Call(0x21, 0x2A00), stamp = r.Call(0x21, 0x5700);
       if (!r.HasCmos()) {
         if (stamp.dx != 0x0021 || stamp.cx != 0) return "started " + Hex(stamp.dx) + " " + Hex(stamp.cx);
         return date.cx == 1980 ? "" : "DOS's year " + std::to_string(date.cx);
       }
       auto bcd = [](uint8_t v) { return (v >> 4) * 10 + (v & 15); };
       int year = bcd(r.Cmos(0x32)) * 100 + bcd(r.Cmos(0x09));
       if (date.cx != year || date.DH() != bcd(r.Cmos(0x08)) || date.DL() != bcd(r.Cmos(0x07)))
         return "DOS's date " + std::to_string(date.cx) + "-" + std::to_string(date.DH()) + "-" + std::to_string(date.DL());
       return "";
     }},
    {"the BIOS functions belong to the BIOS class",
     [](Reading& r) -> std::string {
       bool at = r.HasCmos(), enhanced = r.m.biosClass == BiosClass::kEnhancedAt;
       Registers wait = r.Call(0x15, 0x8600), size = r.Call(0x15, 0x8800);
       if (at == (wait.Carry() || size.Carry())) return "15h 86h/88h";
       if (!at && r.Cmos(0x10) != 0xFF) return "a clock chip without an AT";
       // With the buffer empty, 11h answers with the zero flag set; 12h always
       // changes AX. A BIOS without them gives back the caller's registers,
       // whose zero flag is clear.
       Registers peek = r.Call(0x16, 0x1100), state = r.Call(0x16, 0x1200);
       if (peek.Zero() != enhanced) return "16h 1100h answers with flags " + Hex(peek.flags);
       if ((state.ax == 0x1200) == enhanced) return "16h 1200h answers " + Hex(state.ax);
       if (enhanced && r.Call(0x16, 0x1200).AL() != r.Byte(0x417)) return "12h AL is not 0417h";
       return "";
     }},
    {"the keyboard flag bytes belong to the keyboard and the BIOS",
     [](Reading& r) -> std::string {
       bool enhancedKeyboard = r.m.keyboard.kind == KeyboardKind::kEnhanced;
       if (enhancedKeyboard && r.m.biosClass != BiosClass::kEnhancedAt) return "enhanced keyboard on an older BIOS";
       if (!r.HasCmos() && r.m.keyboard.kind != KeyboardKind::kXt) return "AT keyboard on a PC or XT";
       if (((r.Byte(0x496) & 0x10) != 0) != enhancedKeyboard) return "0496h " + Hex(r.Byte(0x496));
       if (!r.HasCmos() && (r.Byte(0x496) | r.Byte(0x497)) != 0) return "enhanced-keyboard bytes on a PC or XT";
       return "";
     }},
};

TEST(MachineConsistency, EveryMachinePassesEveryCrossCheck) {
  ASSERT_GE(sim::AllProfiles().size(), 6u);
  for (const sim::Profile& p : sim::AllProfiles()) {
    for (const Check& c : kChecks) {
      Reading r(p);
      std::string fault = c.run(r);
      EXPECT_EQ(fault, "") << p.name << ": " << c.what;
    }
  }
}

// The checks catch what they are for: machines made wrong on purpose, one
// fault each, fail exactly the row that names it.
TEST(MachineConsistency, EachCheckFindsTheFaultItIsFor) {
  struct Fault {
    const char* check;  // the start of the row's text
    std::function<void(sim::Profile&)> make;
    const char* machine = "vga-at";
  } faults[] = {
      {"the media bytes", [](sim::Profile& p) { std::swap(p.diskette.mediaA, p.diskette.mediaB); }},
      {"the diskette table", [](sim::Profile& p) { p.diskette.parameters[4] = 9; }},
      {"CMOS 17h/18h", [](sim::Profile& p) { p.memory.extendedKb = 7168; }},
      {"CMOS 14h", [](sim::Profile& p) { p.cmos.equipment = 0x41; }},
      {"the equipment word counts the serial", [](sim::Profile& p) { p.bios.equipment ^= 0x0200; }},
      {"the start mode", [](sim::Profile& p) { p.video.mode = 7; }},
      {"the BIOS functions", [](sim::Profile& p) { p.keyboard.extendedFunctions = false; }},
      {"the EMS page frame", [](sim::Profile& p) { p.memory.emsPageFrame = 0xC000; }},
      {"15h C0h", [](sim::Profile& p) { p.bios.configuration[5] |= 0x04; }},  // an EBDA bit, no EBDA
      {"the BIOS's tables", [](sim::Profile& p) { p.bios.configurationAt = {0xF000, 0xDFF8}; }},  // over E000h
      {"15h C0h", [](sim::Profile& p) { p.bios.ebdaSegment = 0x9F80; }, "freedos"},  // not at the top
      {"15h C0h", [](sim::Profile& p) { p.bios.ebdaKb = 2; }, "freedos"},  // its size byte
      {"base memory", [](sim::Profile& p) { p.cmos.baseMemoryKb = 639; }, "freedos"},  // CMOS without the EBDA
      {"the memory chain", [](sim::Profile& p) { p.arena.blocks.back().paragraphs -= 1; }},
      // The free rest as two free blocks: DOS joins them when it allocates.
      {"free memory",
       [](sim::Profile& p) {
         sim::MemoryBlock& last = p.arena.blocks.back();
         uint16_t half = last.paragraphs / 2;
         sim::MemoryBlock rest = {static_cast<uint16_t>(last.segment + half + 1), 'Z', 0,
                                  static_cast<uint16_t>(last.paragraphs - half - 1), ""};
         last.paragraphs = half;
         last.kind = 'M';
         p.arena.blocks.push_back(rest);
         p.arena.upperFrom = p.arena.blocks.size();  // still no upper chain
       }},
      {"every block", [](sim::Profile& p) { p.arena.blocks[3].owner = 0x1234; }},
      {"the current program",
       [](sim::Profile& p) {
         for (sim::MemoryBlock& b : p.arena.blocks)
           if (b.name == "VELKOR") b.owner = p.arena.shellPsp;
       }},
      {"CMOS register C", [](sim::Profile& p) {
         p.cmos.statusA = 0x20;  // no periodic rate, yet the flag pending
         p.cmos.statusC = 0x40;
       }},
      {"Num Lock", [](sim::Profile& p) { p.keyboard.numLock = true; }, "xt"},
      {"DOS 5's list", [](sim::Profile& p) { p.arena.upperFrom = p.arena.blocks.size(); }, "vga-486"},
      // JEMM386's frame moved into the upper memory it gives DOS.
      {"the upper memory blocks", [](sim::Profile& p) { p.memory.emsPageFrame = p.machine.memory.emsPageFrame = 0xD000; },
       "freedos-emm"},
      // The link block not named, so its span over the VGA ROM counts as a block.
      {"the upper memory blocks", [](sim::Profile& p) { p.arena.blocks[p.arena.upperFrom].name = ""; }, "freedos-emm"},
  };
  for (const Fault& f : faults) {
    sim::Profile p = *sim::FindProfile(f.machine);
    f.make(p);
    for (const Check& c : kChecks) {
      Reading r(p);
      bool named = std::string(c.what).rfind(f.check, 0) == 0;
      EXPECT_EQ(c.run(r).empty(), !named) << f.check << " / " << c.what;
    }
  }
}

// The same cross-checks as a user makes them, page against page: what page
// B says of the drives and the memory, page C's table and media bytes, page
// A's counts and page I's extended memory must tell one machine.
struct ShownDrive {
  const char* text;  // page B, rows 4 and 5
  int sectors;
  std::vector<int> states;  // media byte bits 2-0 on page C
  int rate;                 // its bits 7-6
};
const ShownDrive kShownDrives[] = {
    {"5.25\", 360 KB", 9, {0, 3}, 0x80},
    {"5.25\", 1.2 MB", 15, {1, 2, 4, 5}, 0x00},
    {"3.5\", 720 KB", 9, {7}, 0x80},
    {"3.5\", 1.44 MB", 18, {7}, 0x00},
};

int Number(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
    else if (!digits.empty()) break;
  }
  return digits.empty() ? -1 : std::stoi(digits);
}

TEST(MachineConsistency, PagesTellOneMachine) {
  for (const sim::Profile& p : sim::AllProfiles()) {
    SCOPED_TRACE(p.name);
    bool at = p.machine.biosClass == BiosClass::kAt || p.machine.biosClass == BiosClass::kEnhancedAt;
    vt::Session s(p);
    // Page B exists only on an AT: the others show the menu in its place.
    for (const char* page : {"a", "b", "c", "d", "i"}) {
      if (!at && page[0] == 'b') s.Snap();
      else s.Keys(page).Idle(3).Snap().Key(sim::key::kEscape).Idle(2);
    }
    s.Key(sim::key::kEscape);
    s.Run();
    ASSERT_EQ(s.snaps().size(), 5u);
    const vt::Snapshot& a = s.snap(0);
    const vt::Snapshot& b = s.snap(1);
    const vt::Snapshot& c = s.snap(2);
    const vt::Snapshot& d = s.snap(3);
    const vt::Snapshot& i = s.snap(4);
    // Page D: the mode at start and the mode now, both monochrome or both colour.
    bool monoStart = vt::ResultAt(d, 1) == "80x25 Monochrom";
    EXPECT_EQ(monoStart, vt::ResultAt(d, 4) == "Text Monochrom") << d.Dump();
    // Page I's free memory against the largest free block of DOS's chain.
    Reading reading(p);
    std::string fault;
    uint16_t largest = 0;
    for (const Reading::Block& block : reading.Chain(reading.FirstBlock(), fault))
      if (block.owner == 0) largest = std::max(largest, block.size);
    EXPECT_EQ(fault, "");
    EXPECT_EQ(Number(vt::ResultAt(i, 3)), largest / 64) << i.Dump();
    if (!at) {
      EXPECT_EQ(Number(vt::ResultAt(c, 14)), 0) << c.Dump();
      EXPECT_EQ(Number(vt::ResultAt(c, 15)), 0);
      continue;
    }
    // Page B's drives against page A's count, page C's sectors and media bytes.
    int named = 0, sectors = 0;
    for (int drive = 0; drive < 2; ++drive) {
      std::string type = vt::ResultAt(b, 4 + drive);
      int media = Number(vt::ResultAt(c, 14 + drive));
      const ShownDrive* shown = nullptr;
      for (const ShownDrive& k : kShownDrives)
        if (type == k.text) shown = &k;
      if (!shown) {
        EXPECT_EQ(type, "(nicht eingetragen)") << b.Dump();
        EXPECT_EQ(media, 0) << c.Dump();
        continue;
      }
      ++named;
      sectors = std::max(sectors, shown->sectors);
      bool state = false;
      for (int st : shown->states) state = state || (media & 7) == st;
      EXPECT_TRUE(state && (media & 0xC0) == shown->rate) << type << " with media byte " << media << "\n" << c.Dump();
    }
    if (named > 0) {
      EXPECT_EQ(Number(vt::ResultAt(a, 12)), named) << a.Dump();
      // Page C reads DOS's copy of the table, which FreeDOS does not make.
      EXPECT_EQ(Number(vt::ResultAt(c, 9)), p.machine.dos.copiesDisketteTable ? sectors : 0) << c.Dump();
    }
    // Page B's equipment byte against page A's coprocessor.
    bool coprocessor = (Number(vt::ResultAt(b, 3)) & 2) != 0;
    EXPECT_EQ(coprocessor, vt::ResultAt(a, 9) == "erkannt") << a.Dump() << b.Dump();
    // Page B's extended memory against page I: all of it with no XMS driver, none beside one.
    int installed = Number(vt::ResultAt(b, 9));
    int free = Number(vt::ResultAt(i, 11));
    bool xms = vt::ResultAt(i, 10).find("JA") != std::string::npos;
    EXPECT_EQ(free, xms ? 0 : installed) << b.Dump() << i.Dump();
  }
}

// The extended pages against the others and the description: page R's
// coprocessor against the equipment word's bit on page A, page V's video
// memory against the card of the description (0487h's EGA bits on page D
// say 256 KB on every VGA and tie to nothing), and DOS in the HMA only
// with the A20 line on and an XMS driver on page I. The disagreements
// found, empty where there are none.
std::string ExtendedPagesDisagree(const sim::Profile& p) {
  vt::Session s(p);
  for (const char* page : {"a", "i", "r", "v"}) s.Keys(page).Idle(3).Snap().Key(sim::key::kEscape).Idle(2);
  s.Key(sim::key::kEscape);
  s.Run({"/X"});
  if (s.snaps().size() != 4u) return "pages not shown";
  const vt::Snapshot &a = s.snap(0), &i = s.snap(1), &r = s.snap(2), &v = s.snap(3);
  std::string faults;
  std::string coprocessor = vt::ResultAt(r, 12);
  if (coprocessor != "emuliert (EM-Bit)" && (coprocessor != "nicht vorhanden") != (vt::ResultAt(a, 9) == "erkannt"))
    faults += "coprocessor: " + coprocessor + " against " + vt::ResultAt(a, 9) + "; ";
  if (vt::ResultAt(v, 1) == "vorhanden") {
    if (p.machine.video.adapter != Adapter::kVga) faults += "VBE without a VGA; ";
    if (Number(vt::ResultAt(v, 6)) != p.machine.video.vbe.memoryKb) faults += "VBE memory " + vt::ResultAt(v, 6) + "; ";
  } else if (vt::ResultAt(v, 1) != "(nicht vorhanden)") {
    faults += "page V: " + vt::ResultAt(v, 1) + "; ";
  }
  if (vt::ResultAt(r, 15) == "ja" && !p.machine.quirks.hmaClaimed) {
    if (vt::ResultAt(r, 14) != "aktiv") faults += "DOS in the HMA with A20 " + vt::ResultAt(r, 14) + "; ";
    if (vt::ResultAt(i, 10).find("JA") == std::string::npos) faults += "DOS in the HMA without XMS; ";
  }
  return faults;
}

TEST(MachineConsistency, ExtendedPagesTellOneMachine) {
  for (const sim::Profile& p : sim::AllProfiles()) EXPECT_EQ(ExtendedPagesDisagree(p), "") << p.name;
}

// Each of those rows finds the fault it is for.
TEST(MachineConsistency, ExtendedPagesFindTheirFaults) {
  struct Fault {
    const char* found;
    void (*make)(sim::Profile&);
  } faults[] = {
      {"coprocessor", [](sim::Profile& p) { p.processor.coprocessorTest = 0; }},
      {"VBE memory", [](sim::Profile& p) { p.vbe.memoryKb = 512; }},
      {"DOS in the HMA with A20", [](sim::Profile& p) { p.processor.a20 = false; }},
      {"DOS in the HMA without XMS", [](sim::Profile& p) { p.memory.xms = false; }},
  };
  for (const Fault& f : faults) {
    sim::Profile p = *sim::FindProfile("vga-at");
    f.make(p);
    std::string found = ExtendedPagesDisagree(p);
    EXPECT_NE(found.find(f.found), std::string::npos) << f.found << ": " << found;
    EXPECT_EQ(found.find(";"), found.size() - 2) << "one fault, one row: " << found;
  }
}

}  // namespace

namespace {

// A number in the text from position at on, hexadecimal digits before an 'h'.
unsigned HexAt(const std::string& text, size_t at) { return static_cast<unsigned>(std::stoul(text.substr(at, 4), nullptr, 16)); }

// Pages S, T and U against pages A and I, as a user reads them: page I's
// free memory is S's largest free block, every driver of U lives in a block
// of S or below them in DOS, and page A's drive counts are T's drives.
TEST(MachineConsistency, ListPagesTellTheSameMachine) {
  for (const sim::Profile& p : sim::AllProfiles()) {
    SCOPED_TRACE(p.name);
    vt::Session s(p);
    for (const char* page : {"a", "i", "s", "t"}) s.Keys(page).Idle(3).Snap().Key(sim::key::kEscape).Idle(2);
    s.Keys("u").Idle(3).Snap().Key(sim::key::kEnd).Idle(2).Snap().Key(sim::key::kEscape).Idle(2);
    s.Key(sim::key::kEscape);
    s.Run({"/X"});
    ASSERT_EQ(s.snaps().size(), 6u);
    const vt::Snapshot& a = s.snap(0);
    const vt::Snapshot& i = s.snap(1);
    const vt::Snapshot& blocks = s.snap(2);
    const vt::Snapshot& drives = s.snap(3);
    // S: its blocks, with the largest free one.
    struct Shown {
      unsigned segment, bytes;
    };
    std::vector<Shown> shown;
    unsigned largestFree = 0;
    for (int row = 1; row <= 14; ++row) {
      std::string label = vt::LabelAt(blocks, row);
      if (label.size() < 6 || label[4] != 'h') break;
      unsigned bytes = static_cast<unsigned>(Number(vt::ResultAt(blocks, row)));
      shown.push_back({HexAt(label, 0), bytes});
      if (vt::SourceAt(blocks, row).rfind("frei", 0) == 0) largestFree = std::max(largestFree, bytes);
    }
    ASSERT_FALSE(shown.empty()) << blocks.Dump();
    EXPECT_EQ(Number(vt::ResultAt(i, 3)), static_cast<int>(largestFree / 1024)) << i.Dump() << blocks.Dump();
    // U: each driver's header inside a block or below the first.
    for (const vt::Snapshot* u : {&s.snap(4), &s.snap(5)}) {
      for (int row = 1; row <= 14; ++row) {
        std::string at = vt::ResultAt(*u, row);
        if (at.size() < 11) continue;
        unsigned linear = HexAt(at, 0) * 16 + HexAt(at, 6);
        bool inDos = linear < shown.front().segment * 16;
        bool inBlock = false;
        for (const Shown& b : shown)
          inBlock = inBlock || (linear >= (b.segment + 1) * 16 && linear < (b.segment + 1) * 16 + b.bytes);
        EXPECT_TRUE(inDos || inBlock) << at << "\n" << u->Dump() << blocks.Dump();
        EXPECT_NE(vt::SourceAt(*u, row), "(unbekannt)") << at;
      }
    }
    // T's letters against page A's counts: its diskettes, its fixed drives
    // among A: to J: (the ones page A asks of).
    int diskettes = 0, fixed = 0;
    for (int row = 1; row <= 14; ++row) {
      std::string label = vt::LabelAt(drives, row);
      if (label.size() < 4 || label[1] != ':') continue;
      diskettes += label.substr(4) == "Diskette";
      fixed += label.substr(4) == "Festplatte" && label[0] <= 'J';
    }
    // Page A counts one drive even where the equipment word has none.
    EXPECT_EQ(Number(vt::ResultAt(a, 12)), std::max(diskettes, 1)) << a.Dump() << drives.Dump();
    EXPECT_EQ(Number(vt::ResultAt(a, 13)), fixed) << a.Dump() << drives.Dump();
  }
}

}  // namespace
