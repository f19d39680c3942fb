// Page P on the simulated PC against the calls that once broke VELKOR or the
// machine: after each one the page is whole, and VELKOR's state (vector
// table, current PSP, video mode) is as before; the exit still works.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frame/exit.h"
#include "tests/driver/interrupt_page.h"
#include "tests/driver/session.h"

namespace {

using sim::key::kEscape;

uint16_t CurrentPsp(sim::Pc& pc) {
  Registers r = ZeroRegisters();
  r.ax = 0x5100;
  pc.Interrupt(0x21, r);
  return r.bx;
}

std::string Hex(uint16_t v) {
  char b[8];
  std::snprintf(b, sizeof b, "%X", v);
  return b;
}

// An answer of the machine: the register (0 AX, 1 BX ...) of the call, or
// -1 where it failed (carry set; for 67h AH not 0).
int Answer(sim::Pc& pc, uint8_t number, uint16_t ax, int reg) {
  Registers r = ZeroRegisters();
  r.ax = ax;
  pc.Interrupt(number, r);
  if (number == 0x67 ? r.AH() != 0 : r.Carry()) return -1;
  return (&r.ax)[reg];
}

struct MachineState {
  std::vector<uint8_t> vectors;
  uint16_t psp;
  // DOS's and the BIOS's: the strategy, the UMB link, the pointing device's
  // status (bit 5: enabled); the EMS pages free and the handles open.
  int strategy, umbLink, pointing, emsFree, emsHandles;
  uint8_t mode, page, rows;
  uint16_t columns;
  bool blinking;  // 0465h bit 5: attribute bit 7 blinks, not a bright background
};

MachineState Read(sim::Pc& pc) {
  MachineState m;
  m.vectors.assign(pc.Raw(0), pc.Raw(0) + 0x400);
  std::memset(&m.vectors[0x22 * 4], 0, 4);  // DOS's own: the return address of each exec
  m.psp = CurrentPsp(pc);
  m.mode = pc.Read8(0x449);
  m.page = pc.Read8(0x462);
  m.rows = pc.Read8(0x484);
  m.columns = pc.Read16(0x44A);
  m.blinking = (pc.Read8(0x465) & 0x20) != 0;
  m.strategy = Answer(pc, 0x21, 0x5800, 0);
  m.umbLink = Answer(pc, 0x21, 0x5802, 0) & 0xFF;
  m.pointing = Answer(pc, 0x15, 0xC206, 1) & 0x20;
  m.emsFree = Answer(pc, 0x67, 0x4200, 1);
  m.emsHandles = Answer(pc, 0x67, 0x4B00, 1);
  return m;
}

// The DOS and BIOS settings a call may change, which the guard gives back
// after every call.
std::string Settings(const MachineState& m) {
  return "strategy " + std::to_string(m.strategy) + ", UMB link " + std::to_string(m.umbLink) +
         ", pointing device " + std::to_string(m.pointing);
}
std::string Ems(const MachineState& m) {
  return std::to_string(m.emsFree) + " pages free, " + std::to_string(m.emsHandles) + " handles";
}

std::vector<int> ChangedVectors(const MachineState& a, const MachineState& b) {
  std::vector<int> changed;
  for (int n = 0; n < 256; ++n)
    if (std::memcmp(&a.vectors[n * 4], &b.vectors[n * 4], 4) != 0) changed.push_back(n);
  return changed;
}

// Page P in hexadecimal, snapped before and after the call (typed with
// VELKOR's PSP for "PSP"), then Escape, Escape; during runs while the page
// still stands after the call. The run must end with 0 and the page be
// whole after the call, message 20 on it when the call must be refused,
// and (exact) the key help back on the bottom row where it must not.
void CallOnPageP(vt::Session& s, const vt::TypedCall& c, const std::function<void(sim::Pc&)>& during = {},
                 bool exact = true, const std::function<void(sim::Pc&)>& opened = {}) {
  std::string psp = Hex(CurrentPsp(s.pc()));
  s.Keys("p").Idle().Keys("h").Idle().Snap();
  if (opened) s.Do(opened);
  vt::TypeCall(s, c, psp);
  if (during) s.Do(during);
  s.Key(kEscape).Idle().Key(kEscape);
  int code = s.Run();
  EXPECT_EQ(code, 0) << c.what;  // a call that waits for a line runs out of keys
  if (code != 0 || s.snaps().size() != 2u) {
    ADD_FAILURE() << c.what << ": " << s.snaps().size() << " snapshots";
    return;
  }
  EXPECT_EQ(vt::PageProblems(s.snap(0), s.snap(1), c.refused), "") << c.what;
  if (exact && !c.refused) {
    EXPECT_EQ(s.snap(1).Trimmed(25), s.snap(0).Trimmed(25)) << c.what << ": refused";
  }
}

// On every simulated machine: with and without EMS, DOS 5's UMB link and
// a pointing device port.
TEST(InterruptGuard, EveryHostileCallLeavesThePageWholeAndVelkorAsItWas) {
  std::vector<std::pair<const sim::Profile*, const vt::TypedCall*>> runs;
  for (const sim::Profile& profile : sim::AllProfiles())
    for (const vt::TypedCall& c : vt::HostileCalls()) runs.push_back({&profile, &c});
  for (const auto& run : runs) {
    const vt::TypedCall& c = *run.second;
    SCOPED_TRACE(run.first->name);
    vt::Session s(*run.first);
    MachineState before = Read(s.pc());
    MachineState opened{}, during{};  // opened: with VELKOR's own vectors hooked
    // Refusing more is allowed here: the simulated DOS has no 25h, say.
    CallOnPageP(s, c, [&during](sim::Pc& pc) { during = Read(pc); }, false,
                [&opened](sim::Pc& pc) { opened = Read(pc); });
    EXPECT_EQ(ChangedVectors(opened, during), std::vector<int>{}) << c.what;
    EXPECT_EQ(during.psp, before.psp) << c.what;
    EXPECT_EQ(during.mode, before.mode) << c.what;
    EXPECT_EQ(during.page, before.page) << c.what;
    EXPECT_EQ(during.rows, before.rows) << c.what;
    EXPECT_EQ(during.columns, before.columns) << c.what;
    EXPECT_EQ(during.blinking, before.blinking) << c.what;
    EXPECT_EQ(Settings(during), Settings(before)) << c.what;
    MachineState after = Read(s.pc());
    EXPECT_EQ(Ems(after), Ems(before)) << c.what << ": after the exit";
    EXPECT_EQ(ChangedVectors(before, after), std::vector<int>{}) << c.what << ": after the exit";
    EXPECT_EQ(Read(s.pc()).blinking, before.blinking) << c.what << ": after the exit";
    const vt::Snapshot& f = s.final();
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(f.AttrOf(1, r, 80), 0x07) << c.what << ", row " << r;
  }
}

// Calls that write a record where the typed registers point: refused when
// it would land from the BIOS data area to the end of VELKOR's program
// block (DOS, VELKOR), run when it lands in the vector table (put back) or
// in free memory. 0Ah, 3Fh and the disk reads are the exception: the line
// is typed and the sectors arrive while interrupts run, so the vector table
// counts as in use there. The edge cases at 03F0h and up rely on the
// simulated PC's unused vectors FCh to FFh being zero (an empty path).
TEST(InterruptGuard, RecordsWrittenWhereTheRegistersPointMustMissMemoryInUse) {
  using vt::kAH;
  using vt::kAL;
  using vt::kBL;
  using vt::kCH;
  using vt::kCL;
  using vt::kDH;
  using vt::kDI;
  using vt::kDL;
  using vt::kDS;
  using vt::kES;
  using vt::kSI;
  const vt::TypedCall cases[] = {
      {"21h 0Ah, its line over the timer's vector", "21", {{kAH, "A"}, {kDL, "20"}}, true, false},
      {"21h 0Ah, its line over the BIOS data area", "21", {{kAH, "A"}, {kDS, "40"}}, true, false},
      {"21h 0Ah, its line over VELKOR's PSP", "21", {{kAH, "A"}, {kDS, "PSP"}}, true, false},
      {"21h 3Fh, 16 bytes over VELKOR's PSP", "21", {{kAH, "3F"}, {kBL, "5"}, {kCL, "10"}, {kDS, "PSP"}}, true, false},
      {"21h 3Fh, 1024 bytes from 0000h:0000h on, typed while interrupts run", "21", {{kAH, "3F"}, {kBL, "5"}, {kCH, "4"}}, true, false},
      {"21h 3Fh, 16 bytes over the timer's vector", "21", {{kAH, "3F"}, {kCL, "10"}, {kDL, "20"}}, true, false},
      {"21h 3Fh, 1024 bytes into free memory", "21", {{kAH, "3F"}, {kBL, "5"}, {kCH, "4"}, {kDS, "9000"}}, false, false},
      {"21h 3Fh, no bytes into the vector table", "21", {{kAH, "3F"}, {kBL, "5"}}, false, false},
      {"21h 4402h, 16 bytes of control data into the vector table", "21", {{kAH, "44"}, {kAL, "2"}, {kCL, "10"}}, false, false},
      {"21h 3Fh, 1025 bytes from 0000h:0000h on", "21", {{kAH, "3F"}, {kBL, "5"}, {kCH, "4"}, {kCL, "1"}}, true, false},
      {"21h 47h, 64 bytes up to 0400h", "21", {{kAH, "47"}, {kSI, "3C0"}}, false, false},
      {"21h 47h, 64 bytes up to 0401h", "21", {{kAH, "47"}, {kSI, "3C1"}}, true, false},
      {"21h 47h into free memory", "21", {{kAH, "47"}, {kDS, "9000"}}, false, false},
      {"21h 1Ah, the DTA on VELKOR's PSP", "21", {{kAH, "1A"}, {kDS, "PSP"}}, true, false},
      {"21h 1Ah, the DTA in free memory", "21", {{kAH, "1A"}, {kDS, "9000"}}, false, false},
      {"10h 1Bh over VELKOR's PSP", "10", {{kAH, "1B"}, {kES, "PSP"}}, true, false},
      {"10h 1Bh into free memory", "10", {{kAH, "1B"}, {kES, "9000"}}, false, false},
      {"10h 1C01h over VELKOR's PSP", "10", {{kAH, "1C"}, {kAL, "1"}, {kES, "PSP"}}, true, false},
      {"10h 1C00h, the size alone", "10", {{kAH, "1C"}, {kES, "PSP"}}, false, false},
      {"21h 26h, a PSP made over the BIOS data area", "21", {{kAH, "26"}, {kDL, "40"}}, true, false},
      {"21h 26h, a PSP made in the vector table", "21", {{kAH, "26"}}, false, false},
      {"21h 26h, a PSP made in free memory", "21", {{kAH, "26"}, {kDH, "90"}}, false, false},
      {"21h 55h, a child PSP made over the BIOS data area", "21", {{kAH, "55"}, {kDL, "40"}}, true, false},
      {"10h 1009h over VELKOR's PSP", "10", {{kAH, "10"}, {kAL, "9"}, {kES, "PSP"}}, true, false},
      {"10h 1009h into free memory", "10", {{kAH, "10"}, {kAL, "9"}, {kES, "9000"}}, false, false},
      {"10h 1017h, 341 DAC registers up to 03FFh", "10", {{kAH, "10"}, {kAL, "17"}, {kCH, "1"}, {kCL, "55"}}, false, false},
      {"10h 1017h, 342 DAC registers up to 0402h", "10", {{kAH, "10"}, {kAL, "17"}, {kCH, "1"}, {kCL, "56"}}, true, false},
      {"10h 4F00h over VELKOR's PSP", "10", {{kAH, "4F"}, {kES, "PSP"}}, true, false},
      {"10h 4F01h over VELKOR's PSP", "10", {{kAH, "4F"}, {kAL, "1"}, {kES, "PSP"}}, true, false},
      {"10h 4F02h, a mode set, writes nothing", "10", {{kAH, "4F"}, {kAL, "2"}, {kES, "PSP"}}, false, false},
      {"21h 4402h over VELKOR's PSP", "21", {{kAH, "44"}, {kAL, "2"}, {kCL, "10"}, {kDS, "PSP"}}, true, false},
      {"21h 60h over VELKOR's PSP", "21", {{kAH, "60"}, {kES, "PSP"}}, true, false},
      {"21h 38h, 34 bytes up to 0400h", "21", {{kAH, "38"}, {kDL, "DE"}, {kDH, "3"}}, false, false},
      {"21h 38h, 34 bytes up to 0401h", "21", {{kAH, "38"}, {kDL, "DF"}, {kDH, "3"}}, true, false},
      {"21h 38h over VELKOR's PSP", "21", {{kAH, "38"}, {kDS, "PSP"}}, true, false},
      {"21h 38h, DX FFFFh: the country set, nothing written", "21",
       {{kAH, "38"}, {kAL, "1"}, {kDL, "FF"}, {kDH, "FF"}, {kDS, "PSP"}}, false, false},
      {"21h 29h over VELKOR's PSP", "21", {{kAH, "29"}, {kES, "PSP"}}, true, false},
      {"21h 29h into free memory", "21", {{kAH, "29"}, {kES, "9000"}}, false, false},
      {"13h 02h, a sector read into the vector table", "13", {{kAH, "2"}, {kAL, "1"}, {kCL, "1"}}, true, false},
      {"13h 02h, a sector read into free memory", "13", {{kAH, "2"}, {kAL, "1"}, {kCL, "1"}, {kES, "9000"}}, false, false},
      {"13h 0Ah, a long sector read into the vector table", "13", {{kAH, "A"}, {kAL, "1"}, {kCL, "1"}}, true, false},
      {"13h 0Ah into free memory", "13", {{kAH, "A"}, {kAL, "1"}, {kCL, "1"}, {kES, "9000"}}, false, false},
      {"13h 48h, 66 bytes up to 0400h", "13", {{kAH, "48"}, {kDL, "80"}, {kSI, "3BE"}}, false, false},
      {"13h 48h, 66 bytes up to 0401h", "13", {{kAH, "48"}, {kDL, "80"}, {kSI, "3BF"}}, true, false},
      {"21h 6501h, 16 bytes up to 0400h", "21", {{kAH, "65"}, {kAL, "1"}, {kCL, "10"}, {kDI, "3F0"}}, false, false},
      {"21h 6501h, 16 bytes up to 0401h", "21", {{kAH, "65"}, {kAL, "1"}, {kCL, "10"}, {kDI, "3F1"}}, true, false},
      {"21h 6507h over VELKOR's PSP", "21", {{kAH, "65"}, {kAL, "7"}, {kCL, "5"}, {kES, "PSP"}}, true, false},
      {"21h 6503h, no such record, nothing written", "21", {{kAH, "65"}, {kAL, "3"}, {kCL, "5"}, {kES, "PSP"}}, false, false},
      {"21h 6521h, a text capitalized over VELKOR's PSP", "21", {{kAH, "65"}, {kAL, "21"}, {kCL, "10"}, {kDS, "PSP"}}, true, false},
      {"21h 5Ah, a name behind the empty path at 03F3h, up to 0400h", "21", {{kAH, "5A"}, {kDL, "F3"}, {kDH, "3"}}, false, false},
      {"21h 5Ah, a name behind the empty path at 03F4h, up to 0401h", "21", {{kAH, "5A"}, {kDL, "F4"}, {kDH, "3"}}, true, false},
      {"21h 5Ah over VELKOR's PSP", "21", {{kAH, "5A"}, {kDS, "PSP"}}, true, false},
      {"21h 5E00h, 16 bytes up to 0400h", "21", {{kAH, "5E"}, {kDL, "F0"}, {kDH, "3"}}, false, false},
      {"21h 5E00h, 16 bytes up to 0401h", "21", {{kAH, "5E"}, {kDL, "F1"}, {kDH, "3"}}, true, false},
      {"21h 5F02h, the local name up to 0400h", "21", {{kAH, "5F"}, {kAL, "2"}, {kSI, "3F0"}, {kES, "9000"}}, false, false},
      {"21h 5F02h, the local name up to 0401h", "21", {{kAH, "5F"}, {kAL, "2"}, {kSI, "3F1"}, {kES, "9000"}}, true, false},
      {"21h 5F02h, the network name up to 0400h", "21", {{kAH, "5F"}, {kAL, "2"}, {kDI, "380"}, {kDS, "9000"}}, false, false},
      {"21h 5F02h, the network name up to 0401h", "21", {{kAH, "5F"}, {kAL, "2"}, {kDI, "381"}, {kDS, "9000"}}, true, false},
      {"21h 0Fh, an FCB up to 0400h", "21", {{kAH, "F"}, {kDL, "DB"}, {kDH, "3"}}, false, false},
      {"21h 0Fh, an FCB up to 0401h", "21", {{kAH, "F"}, {kDL, "DC"}, {kDH, "3"}}, true, false},
      {"21h 11h, an FCB over VELKOR's PSP", "21", {{kAH, "11"}, {kDS, "PSP"}}, true, false},
      {"21h 14h, an FCB over VELKOR's PSP", "21", {{kAH, "14"}, {kDS, "PSP"}}, true, false},
      {"21h 15h, an FCB over VELKOR's PSP", "21", {{kAH, "15"}, {kDS, "PSP"}}, true, false},
      {"21h 23h, an FCB over VELKOR's PSP", "21", {{kAH, "23"}, {kDS, "PSP"}}, true, false},
      {"21h 27h, an FCB over VELKOR's PSP", "21", {{kAH, "27"}, {kCL, "1"}, {kDS, "PSP"}}, true, false},
      {"21h 28h, an FCB over VELKOR's PSP", "21", {{kAH, "28"}, {kCL, "1"}, {kDS, "PSP"}}, true, false},
      {"21h 10h, a close, writes no FCB", "21", {{kAH, "10"}, {kDS, "PSP"}}, false, false},
      {"67h 4Dh, three handles' 12 bytes up to 0400h", "67", {{kAH, "4D"}, {kDI, "3F4"}}, false, false},
      {"67h 4Dh, three handles' 12 bytes up to 0401h", "67", {{kAH, "4D"}, {kDI, "3F5"}}, true, false},
      {"67h 4E00h, a 16-byte page map up to 0400h", "67", {{kAH, "4E"}, {kDI, "3F0"}}, false, false},
      {"67h 4E00h, a 16-byte page map up to 0401h", "67", {{kAH, "4E"}, {kDI, "3F1"}}, true, false},
      {"67h 4E02h over VELKOR's PSP", "67", {{kAH, "4E"}, {kAL, "2"}, {kES, "PSP"}}, true, false},
      {"67h 4E01h, a map set from DS:SI, writes nothing", "67", {{kAH, "4E"}, {kAL, "1"}, {kES, "PSP"}}, false, false},
      {"67h 5300h, a handle's name up to 0400h", "67", {{kAH, "53"}, {kDI, "3F8"}}, false, false},
      {"67h 5300h, a handle's name up to 0401h", "67", {{kAH, "53"}, {kDI, "3F9"}}, true, false},
      {"15h 87h, the descriptor table up to 0400h", "15", {{kAH, "87"}, {kSI, "3D0"}}, false, false},
      {"15h 87h, the descriptor table up to 0401h", "15", {{kAH, "87"}, {kSI, "3D1"}}, true, false},
  };
  for (const vt::TypedCall& c : cases) {
    vt::Session s;
    CallOnPageP(s, c);
  }
}

// The mouse driver's state is saved to ES:DX in as many bytes as 0015h
// says: refused where it would reach past 03FFh or onto VELKOR's PSP.
TEST(InterruptGuard, TheMouseStateIsSavedOnlyWhereItMissesMemoryInUse) {
  Registers size = ZeroRegisters();
  size.ax = 0x0015;
  vt::Session probe;
  probe.pc().Interrupt(0x33, size);
  ASSERT_GT(size.bx, 0) << "a mouse driver with a state";
  uint16_t fits = static_cast<uint16_t>(0x400 - size.bx);
  auto at = [](uint16_t dx) {
    return std::vector<std::pair<vt::PanelEntry, std::string>>{
        {vt::kAL, "16"}, {vt::kDL, Hex(dx & 0xFF)}, {vt::kDH, Hex(dx >> 8)}};
  };
  std::vector<vt::TypedCall> cases = {
      {"ending at 03FFh", "33", at(fits), false, false},
      {"ending at 0400h", "33", at(static_cast<uint16_t>(fits + 1)), true, false},
      {"over VELKOR's PSP", "33", {{vt::kAL, "16"}, {vt::kES, "PSP"}}, true, false},
      {"in free memory", "33", {{vt::kAL, "16"}, {vt::kES, "9000"}}, false, false},
  };
  for (const vt::TypedCall& c : cases) {
    vt::Session s;
    CallOnPageP(s, c);
  }
}

// Calls whose record names where they write: 13h 42h's packet and 25h's
// (CX FFFFh from DOS 3.31 on, counted from 0000h like every disk read) name
// the buffer their sectors go to, 15h 87h's descriptor table the block it moves
// to; an FCB that starts with FFh is an extended one, 7 bytes longer. The
// records sit in free memory at 9000h:0000h, written there before the run.
TEST(InterruptGuard, WritersThatTheirRecordsPointOnAreRefusedOverMemoryInUse) {
  using vt::kAH;
  using vt::kAL;
  using vt::kBH;
  using vt::kBL;
  using vt::kCH;
  using vt::kCL;
  using vt::kDH;
  using vt::kDL;
  using vt::kDS;
  using vt::kES;
  const uint32_t kRecord = 0x90000;
  struct Case {
    vt::TypedCall call;
    std::vector<std::pair<uint32_t, uint8_t>> bytes;  // the record; the value 0xEE for VELKOR's PSP segment
    int dos = 0;  // major * 100 + minor where not the default profile's
  };
  auto packet = [](uint16_t offset, uint16_t segment) {
    return std::vector<std::pair<uint32_t, uint8_t>>{
        {0, 0x10}, {2, 1}, {4, static_cast<uint8_t>(offset)}, {5, static_cast<uint8_t>(offset >> 8)},
        {6, static_cast<uint8_t>(segment)}, {7, static_cast<uint8_t>(segment >> 8)}};
  };
  auto target = [](uint32_t base) {
    return std::vector<std::pair<uint32_t, uint8_t>>{
        {0x1A, static_cast<uint8_t>(base)}, {0x1B, static_cast<uint8_t>(base >> 8)}, {0x1C, static_cast<uint8_t>(base >> 16)}};
  };
  // 25h's packet (CX FFFFh): sector count at +4, the buffer's offset and segment at +6.
  auto dosPacket = [](uint32_t at, uint16_t offset, uint16_t segment) {
    return std::vector<std::pair<uint32_t, uint8_t>>{
        {at + 4, 1}, {at + 6, static_cast<uint8_t>(offset)}, {at + 7, static_cast<uint8_t>(offset >> 8)},
        {at + 8, static_cast<uint8_t>(segment)}, {at + 9, static_cast<uint8_t>(segment >> 8)}};
  };
  const std::vector<std::pair<vt::PanelEntry, std::string>> read = {{kAH, "42"}, {kDL, "80"}, {kDS, "9000"}};
  const std::vector<std::pair<vt::PanelEntry, std::string>> dosRead = {{kCL, "FF"}, {kCH, "FF"}, {kDS, "9000"}};
  const Case cases[] = {
      {{"13h 42h, a block read over VELKOR's PSP", "13", read, true, false}, packet(0, 0xEEEE)},
      {{"13h 42h, a block read into the vector table", "13", read, true, false}, packet(0, 0)},
      {{"13h 42h, a block read into free memory", "13", read, false, false}, packet(0x100, 0x9000)},
      {{"25h, the packet's sector read over VELKOR's PSP", "25", dosRead, true, false}, dosPacket(0, 0, 0xEEEE)},
      {{"25h, the packet's sector read into the vector table", "25", dosRead, true, false}, dosPacket(0, 0x200, 0)},
      {{"25h, the packet's sector read into free memory", "25", dosRead, false, false}, dosPacket(0, 0x100, 0x9000)},
      {{"25h, a packet in the vector table naming free memory", "25", {{kCL, "FF"}, {kCH, "FF"}, {kBL, "E0"}, {kBH, "3"}}, false, false},
       dosPacket(0x3E0 - kRecord, 0, 0x9000)},
      {{"25h on DOS 3.30, FFFFh sectors read into the vector table's segment", "25",
        {{kCL, "FF"}, {kCH, "FF"}, {kBL, "E0"}, {kBH, "3"}}, true, false},
       dosPacket(0x3E0 - kRecord, 0, 0x9000), 330},
      {{"25h on DOS 3.31, the packet's sector read into free memory", "25",
        {{kCL, "FF"}, {kCH, "FF"}, {kBL, "E0"}, {kBH, "3"}}, false, false},
       dosPacket(0x3E0 - kRecord, 0, 0x9000), 331},
      {{"15h 87h, 16 bytes moved up to 0400h", "15", {{kAH, "87"}, {kCL, "8"}, {kES, "9000"}}, false, false},
       target(0x3F0)},
      {{"15h 87h, 18 bytes moved up to 0402h", "15", {{kAH, "87"}, {kCL, "9"}, {kES, "9000"}}, true, false},
       target(0x3F0)},
      {{"15h 87h, 64 KB moved to extended memory at 1 MB", "15", {{kAH, "87"}, {kCH, "80"}, {kES, "9000"}}, false, false},
       target(0x100000)},
      {{"15h 87h, a block moved onto VELKOR's PSP", "15", {{kAH, "87"}, {kCL, "8"}, {kES, "9000"}}, true, false},
       {{0x1A, 0xEE}}},
      {{"21h 0Fh, an FCB from 03D5h up to 03F9h", "21", {{kAH, "F"}, {kDL, "D5"}, {kDH, "3"}}, false, false}, {}},
      {{"21h 0Fh, an extended FCB from 03D5h up to 0400h", "21", {{kAH, "F"}, {kDL, "D5"}, {kDH, "3"}}, true, false},
       {{0x3D5 - kRecord, 0xFF}}},
  };
  for (const Case& c : cases) {
    sim::Profile profile = sim::DefaultProfile();
    if (c.dos != 0) {
      profile.dos.major = static_cast<uint8_t>(c.dos / 100);
      profile.dos.minor = static_cast<uint8_t>(c.dos % 100);
    }
    vt::Session s(profile);
    s.pc().HookInterrupt(0x25, [](Registers&) {});  // the simulated DOS has no 25h of its own
    uint16_t psp = CurrentPsp(s.pc());
    for (const auto& b : c.bytes) {
      uint8_t v = b.second;
      if (v == 0xEE) v = static_cast<uint8_t>(b.first & 1 ? psp >> 8 : psp);  // a segment's byte
      s.pc().Write8(kRecord + b.first, v);
    }
    if (c.bytes.size() == 1 && c.bytes[0].first == 0x1A) {  // a move's base: VELKOR's PSP, linear
      uint32_t base = static_cast<uint32_t>(psp) * 16;
      for (int i = 0; i < 3; ++i) s.pc().Write8(kRecord + 0x1A + i, static_cast<uint8_t>(base >> (8 * i)));
    }
    CallOnPageP(s, c.call);
  }
}

// The FCB reads 14h, 21h (one record) and 27h (CX records) write at the
// DTA, as many bytes as the record size at FCB+0Eh (+15h in an extended
// FCB) says. The DTA's first 128 bytes are harmless where it starts out,
// at VELKOR's PSP:80h; more run into VELKOR. The FCB sits in free memory
// at 9000h:0000h, and DOS's 2Fh tells where the DTA is.
TEST(InterruptGuard, RecordsReadIntoTheDtaMissMemoryInUse) {
  using vt::kAH;
  using vt::kCH;
  using vt::kCL;
  using vt::kDS;
  const uint32_t kFcb = 0x90000;
  struct Case {
    const char* what;
    const char* ah;
    const char* records;  // CX for 27h, in CL and CH
    uint16_t size;
    bool extended;
    uint16_t dtaSegment, dtaOffset;  // segment 0: VELKOR's PSP
    bool refused;
  };
  const Case cases[] = {
      {"14h, 128 bytes at PSP:80h", "14", "0", 128, false, 0, 0x80, false},
      {"14h, 129 bytes at PSP:80h", "14", "0", 129, false, 0, 0x80, true},
      {"21h, 512 bytes at PSP:80h", "21", "0", 512, false, 0, 0x80, true},
      {"21h, 128 bytes at PSP:80h", "21", "0", 128, false, 0, 0x80, false},
      {"27h, one record of 128 bytes at PSP:80h", "27", "1", 128, false, 0, 0x80, false},
      {"27h, two records of 128 bytes at PSP:80h", "27", "2", 128, false, 0, 0x80, true},
      {"27h, no records of 512 bytes at PSP:80h", "27", "0", 512, false, 0, 0x80, false},
      {"27h, an extended FCB's 256-byte record at PSP:80h", "27", "1", 256, true, 0, 0x80, true},
      {"27h, an extended FCB's 128-byte record at PSP:80h", "27", "1", 128, true, 0, 0x80, false},
      {"27h, 8 KB into free memory", "27", "40", 128, false, 0x9000, 0x1000, false},
      {"27h, 256 bytes at 0300h, up to 0400h", "27", "1", 256, false, 0x0000, 0x300, false},
      {"27h, 257 bytes at 0300h, up to 0401h", "27", "1", 257, false, 0x0000, 0x300, true},
  };
  for (const Case& c : cases) {
    vt::Session s;
    uint16_t psp = CurrentPsp(s.pc());
    uint16_t dtaSegment = c.dtaSegment == 0 && c.dtaOffset == 0x80 ? psp : c.dtaSegment;
    s.pc().SetDosFunction(0x2F, [dtaSegment, c](Registers& r) {  // the simulated DOS keeps no DTA
      r.es = dtaSegment;
      r.bx = c.dtaOffset;
    });
    if (c.extended) {
      s.pc().Write8(kFcb, 0xFF);
      s.pc().Write16(kFcb + 0x15, c.size);
      s.pc().Write16(kFcb + 0x0E, c.refused ? 0 : 0xFFFF);  // a size there would decide the other way
    } else {
      s.pc().Write16(kFcb + 0x0E, c.size);
    }
    CallOnPageP(s, {c.what, "21", {{kAH, c.ah}, {kCL, c.records}, {kCH, "0"}, {kDS, "9000"}}, c.refused, false});
  }
}

// A handler that does all of it at once, so each undoing is seen to follow a
// change that really happened: it points vector 21h at nothing, makes
// another PSP the current one, sets mode 13h, writes over the screen and
// answers in AX.
TEST(InterruptGuard, WhatAHandlerChangedIsUndoneAndItsAnswerShown) {
  vt::Session s;
  MachineState before = Read(s.pc());
  MachineState inside{};
  s.pc().HookInterrupt(0x60, [&s, &inside](Registers& r) {
    sim::Pc& pc = s.pc();
    Registers x = ZeroRegisters();
    x.ax = 0x5000;
    x.bx = 0x1234;
    pc.Interrupt(0x21, x);
    x = ZeroRegisters();
    x.ax = 0x0013;
    pc.Interrupt(0x10, x);
    for (uint32_t i = 0; i < 4000; i += 2) pc.Write8(0xB8000 + i, '#');
    inside = Read(pc);
    pc.SetVector(0x21, {0, 0});
    inside.vectors.assign(pc.Raw(0), pc.Raw(0) + 0x400);
    std::memset(&inside.vectors[0x22 * 4], 0, 4);
    r.ax = 0xBEEF;
  });
  MachineState after{};
  vt::TypedCall call = {"", "60", {}, false, false};
  s.Keys("p").Idle().Keys("h").Idle().Snap().Do([&before](sim::Pc& pc) { before = Read(pc); });
  vt::TypeCall(s, call);
  s.Do([&after](sim::Pc& pc) { after = Read(pc); }).Key(kEscape).Idle().Key(kEscape);
  ASSERT_EQ(s.Run(), 0);
  EXPECT_EQ(inside.psp, 0x1234);
  EXPECT_EQ(inside.mode, 0x13);
  EXPECT_EQ(ChangedVectors(before, inside), std::vector<int>{0x21});
  EXPECT_EQ(vt::PageProblems(s.snap(0), s.snap(1), false), "");
  EXPECT_EQ(s.snap(1).Text(40, 8, 3), "EFh");
  EXPECT_EQ(s.snap(1).Text(40, 9, 3), "BEh");
  EXPECT_EQ(ChangedVectors(before, after), std::vector<int>{});
  EXPECT_EQ(after.psp, before.psp);
  EXPECT_EQ(after.mode, 3);
  EXPECT_EQ(after.columns, 80);
}

// The blinking is the user's too: a call that switches it (the VGA's
// bright backgrounds, or a mode set that brings the blinking back) is
// undone at once, so neither the page nor the user's screen after the exit
// keeps it. The page is drawn anew in the mode it had.
TEST(InterruptGuard, ACallThatSwitchesTheBlinkingIsUndone) {
  struct Case {
    const char* what;
    bool blinkingAtStart;
    vt::TypedCall call;
  } cases[] = {
      {"bright backgrounds switched on", true, {"", "10", {{vt::kAH, "10"}, {vt::kAL, "3"}}, false, false}},
      {"mode 3 set again, which blinks", false, {"", "10", {{vt::kAL, "3"}}, false, false}},
  };
  for (const Case& c : cases) {
    vt::Session s;
    if (!c.blinkingAtStart) {
      Registers r = ZeroRegisters();
      r.ax = 0x1003;  // BL = 0: bright backgrounds
      s.pc().Interrupt(0x10, r);
    }
    MachineState before = Read(s.pc()), during{};
    ASSERT_EQ(before.blinking, c.blinkingAtStart) << c.what;
    s.Keys("p").Idle().Keys("h").Idle().Snap();
    vt::TypeCall(s, c.call);
    s.Do([&during](sim::Pc& pc) { during = Read(pc); }).Key(kEscape).Idle().Key(kEscape);
    ASSERT_EQ(s.Run(), 0) << c.what;
    EXPECT_EQ(vt::PageProblems(s.snap(0), s.snap(1), false), "") << c.what << "\n" << s.snap(1).Dump();
    EXPECT_EQ(s.snap(1).Text(40, 8, 3), "03h") << c.what;  // AL as the call left it
    EXPECT_EQ(during.blinking, c.blinkingAtStart) << c.what << ": on the page after the call";
    EXPECT_EQ(during.mode, 3) << c.what;
    EXPECT_EQ(Read(s.pc()).blinking, c.blinkingAtStart) << c.what << ": after the exit";
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.final().AttrOf(1, r, 80), 0x07) << c.what << ", row " << r;
  }
}

// A VGA's mode set takes its scan lines from 0489h, which 12h 30h sets for
// the next one: a call that chose 200 lines would leave the user's next
// mode set with them, and the 8 x 8 font then gives 25 rows, not 50. The
// guard puts the byte back with a mode set, so the page and the exit are as
// before, and so is the user's font call afterwards.
TEST(InterruptGuard, ScanLinesACallChoseAreGivenBack) {
  vt::Session s;
  uint8_t flags = s.pc().Read8(0x489);
  MachineState before = Read(s.pc());
  CallOnPageP(s, {"200 scan lines at the next mode set", "10", {{vt::kAH, "12"}, {vt::kBL, "30"}}, false, false});
  EXPECT_EQ(s.pc().Read8(0x489), flags);
  EXPECT_EQ(Read(s.pc()).rows, before.rows);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.final().AttrOf(1, r, 80), 0x07) << "row " << r;
  Registers mode = ZeroRegisters(), font = ZeroRegisters();
  mode.ax = 0x0003;
  s.pc().Interrupt(0x10, mode);
  font.ax = 0x1112;
  s.pc().Interrupt(0x10, font);
  EXPECT_EQ(s.pc().Read8(0x484), 49) << "rows - 1 of the user's 8 x 8 font afterwards";
}

// A break that DOS signals while the call runs (Ctrl-C in a call that waits
// for a key) ends VELKOR from inside the call: the way out puts back what
// the call had changed before the report is written.
TEST(InterruptGuard, ABreakInsideACallLeavesThroughTheRestoredMachine) {
  vt::Session s;
  s.pc().HookInterrupt(0x60, [&s](Registers&) {
    Registers x = ZeroRegisters();
    x.ax = 0x0013;
    s.pc().Interrupt(0x10, x);
    s.pc().SetVector(0x21, {0, 0});
    BreakTermination();  // what VELKOR's hook of 23h does
  });
  MachineState before = Read(s.pc());
  vt::TypedCall call = {"", "60", {}, false, false};
  s.Keys("p").Idle().Keys("h").Idle();
  vt::TypeCall(s, call);
  ASSERT_EQ(s.Run(), 255);
  EXPECT_EQ(ChangedVectors(before, Read(s.pc())), std::vector<int>{});
  EXPECT_EQ(s.pc().Read8(0x449), 3);
  const vt::Snapshot& f = s.final();
  EXPECT_EQ(f.Trimmed(2), "  * * * * *   A C H T U N G   * * * * *") << f.Dump();
  EXPECT_EQ(f.Trimmed(10), "  Interner PCode: P");
  EXPECT_EQ(f.AttrOf(1, 25, 80), 0x07);
}

}  // namespace

namespace {

// Page P's call is an INT as a program makes it: the routine is handed the
// program's flags with IF set, though VELKOR holds interrupts off around
// the call, and one that returns with IRET (leaves them alone) gives them
// back, so the Flags row shows them. The typed Flags are not loaded.
TEST(InterruptGuard, TheFlagsAfterACallAreTheFlagsItWasMadeWith) {
  struct Case {
    const char* what;
    uint16_t programFlags;
    bool setsCarry;
    const char* shown;
  } cases[] = {
      {"IRET", 0x0202, false, "0202h"},
      {"IRET under a memory manager, IOPL 3", 0x3202, false, "3202h"},
      {"RETF 2 with carry set", 0x0202, true, "0203h"},
  };
  for (const Case& c : cases) {
    sim::Profile profile = sim::DefaultProfile();
    profile.cpu.flags = c.programFlags;
    vt::Session s(profile);
    int handedIn = -1;
    bool held = false;
    s.pc().HookInterrupt(0x60, [&](Registers& r) {
      handedIn = r.flags;
      held = s.pc().HardwareInterruptsHeld();
      if (c.setsCarry) r.flags |= Registers::kCarryFlag;
    });
    s.Keys("p").Idle().Keys("h").Idle();
    vt::TypeCall(s, {c.what, "60", {{vt::kFlags, "FFFF"}}, false, false});
    s.Key(kEscape).Idle().Key(kEscape);
    ASSERT_EQ(s.Run(), 0) << c.what;
    EXPECT_EQ(handedIn, (c.programFlags | 0x0200)) << c.what;
    EXPECT_TRUE(held) << c.what << ": VELKOR holds interrupts off around the call";
    EXPECT_EQ(s.snap(0).Text(40, 23, 5), c.shown) << c.what << "\n" << s.snap(0).Dump();
    EXPECT_EQ(s.snap(0).Text(15, 23, 5), "FFFFh") << c.what << ": the typed Flags";
  }
}

}  // namespace

namespace {

// EMS pages allocated through P stay the user's while VELKOR runs (a later
// call finds the handle and its pages) and are freed when it ends; a handle
// a resident program held before VELKOR started stays.
TEST(InterruptGuard, EmsHandlesPsCallsOpenedAreFreedAtTheEndAndNoOthers) {
  {
    // A run before it that stopped inside page P, its exit never run: what
    // it noted must not stand for the next run.
    vt::Session stopped;
    stopped.Keys("p").Idle().Keys("h").Idle();
    vt::TypeCall(stopped, {"4 pages", "67", {{vt::kAH, "43"}, {vt::kBL, "4"}}, false, false});
    stopped.Run();
  }
  vt::Session s;
  Registers resident = ZeroRegisters();
  resident.ax = 0x4300;
  resident.bx = 2;
  s.pc().Interrupt(0x67, resident);
  ASSERT_EQ(resident.AH(), 0);
  MachineState before = Read(s.pc());
  s.Keys("p").Idle().Keys("h").Idle();
  vt::TypeCall(s, {"4 pages", "67", {{vt::kAH, "43"}, {vt::kBL, "4"}}, false, false});
  vt::TypeCall(s, {"the new handle's pages", "67", {{vt::kAH, "4C"}, {vt::kDL, Hex(resident.dx + 1)}}, false, false});
  s.Key(kEscape).Idle().Key(kEscape);
  ASSERT_EQ(s.Run(), 0);
  const vt::Snapshot& allocated = s.snap(0);
  EXPECT_EQ(allocated.Text(40, 9, 3), "00h") << "AH: allocated\n" << allocated.Dump();
  char next[8];
  std::snprintf(next, sizeof next, "%02Xh", resident.dx + 1);
  EXPECT_EQ(allocated.Text(40, 14, 3), next) << "DL: the next handle";
  EXPECT_EQ(s.snap(1).Text(40, 10, 3), "04h") << "BL: its pages, still there\n" << s.snap(1).Dump();
  MachineState after = Read(s.pc());
  EXPECT_EQ(Ems(after), Ems(before));
  Registers kept = ZeroRegisters();
  kept.ax = 0x4C00;
  kept.dx = resident.dx;
  s.pc().Interrupt(0x67, kept);
  EXPECT_EQ(kept.AH(), 0);
  EXPECT_EQ(kept.bx, 2) << "the resident program's pages";
}

}  // namespace
