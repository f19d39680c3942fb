#include "platform/simulated/addresses.h"
#include "platform/simulated/pc.h"

#include <algorithm>
#include <cstring>

namespace sim {

Pc* current = nullptr;

namespace {
const uint32_t kMemorySize = 1u << 20;
const int64_t kDayMicros = 86400LL * 1000000LL;
}  // namespace

namespace {
// A profile made up in a test without its memory chain gets the one its
// description derives.
Profile WithArena(const Profile& p) {
  if (!p.arena.blocks.empty()) return p;
  Profile q = p;
  q.arena = Derive(p.machine).arena;
  return q;
}
}  // namespace

Pc::Pc(const Profile& profile, Clock& clock)
    : profile_(WithArena(profile)), clock_(clock), memory_(kMemorySize, 0) {
  if (!profile_.cmos.present) clockOffset_ = profile_.dosSettings.secondsSinceBoot * 1000000 - clock_.Now();
  InstallBios();
  InstallDos();
}

void Pc::InstallBios() {
  // ROM of the system BIOS, and of the EGA/VGA BIOS where there is one.
  MarkRom(0xF0000, 0xFFFFF);
  if (profile_.video.egaVga) MarkRom(0xC0000, 0xC7FFF);
  // No memory: FFh on the bus, and nothing takes a write.
  for (const auto& range : profile_.video.absentMemory) {
    std::fill(memory_.begin() + range.first, memory_.begin() + range.second + 1, 0xFF);
    MarkRom(range.first, range.second);
  }
  Store8(rom::kResetJump, 0xEA);  // JMP FAR
  Store16(rom::kResetJump + 1, profile_.bios.resetJump.offset);
  Store16(rom::kResetJump + 3, profile_.bios.resetJump.segment);
  Store8(rom::kModelByte, profile_.bios.modelByte);
  Store8(rom::kLastByte, profile_.bios.lastRomByte);
  Store8(bda::kFixedDiskCount, profile_.bios.fixedDisks);
  const BiosProfile& bios = profile_.bios;
  Store8(Linear(bios.dummyHandler.segment, bios.dummyHandler.offset), 0xCF);  // IRET
  for (const auto& code : bios.romCode) StoreBytes(Linear(0xF000, code.first), code.second.data(), code.second.size());
  for (const auto& range : bios.dummyVectors)
    for (unsigned n = range.first; n <= range.second; ++n) SetVector(static_cast<uint8_t>(n), bios.dummyHandler);
  for (size_t i = 0; i < 8; ++i)
    Store8(rom::kDate + i, static_cast<uint8_t>(i < profile_.bios.date.size() ? profile_.bios.date[i] : ' '));
  InstallSystemBios(*this);
  InstallVideoBios(*this);
  InstallKeyboardBios(*this);
  InstallCmos(*this);
  InstallTimeBios(*this);
  InstallPorts(*this);
}

void Pc::InstallDos() {
  HookInterrupt(0x21, [this](Registers& r) {
    if (dosBreakCheck) dosBreakCheck(r.AH());
    Handler& f = dosFunctions_[r.AH()];
    if (f) {
      f(r);
    } else {
      r.ax = 0x0001;  // invalid function
      r.flags |= Registers::kCarryFlag;
    }
  });
  InstallDosCore(*this);
  InstallDosConsole(*this);
  InstallDosHandles(*this);
  InstallMultiplex(*this);
  InstallMemoryManagers(*this);
  InstallDosSystem(*this);
  InstallDosProcess(*this);
  InstallDosDrives(*this);
  InstallDiskette(*this);
  InstallMouseDriver(*this);
  InstallResidentPrograms(*this);
}

uint8_t Pc::Read8(uint32_t address) {
  address &= 0xFFFFF;
  if (address - bda::kTickCount <= bda::kMidnightFlag - bda::kTickCount) SyncTicks();
  return memory_[address];
}

uint16_t Pc::Read16(uint32_t address) {
  return static_cast<uint16_t>(Read8(address) | (Read8(address + 1) << 8));
}

void Pc::Write16(uint32_t address, uint16_t value) {
  Write8(address, static_cast<uint8_t>(value));
  Write8(address + 1, static_cast<uint8_t>(value >> 8));
}

void Pc::Store16(uint32_t address, uint16_t v) {
  Store8(address, static_cast<uint8_t>(v));
  Store8(address + 1, static_cast<uint8_t>(v >> 8));
}

void Pc::StoreBytes(uint32_t address, const void* data, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) Store8(address + i, p[i]);
}

void Pc::MarkRom(uint32_t from, uint32_t to) {
  for (uint32_t a = from & ~0xFFFu; a <= to && a < kMemorySize; a += 0x1000) romPage_[a >> 12] = true;
}

void Pc::Serve(FarAddress at, Handler handler, uint8_t returnOpcode) {
  uint32_t a = Linear(at.segment, at.offset);
  Store8(a, returnOpcode);  // IRET or RETF, so the memory looks like a handler
  services_[a] = std::move(handler);
}

FarAddress Pc::HookInterrupt(uint8_t number, Handler handler) {
  FarAddress at{0xF000, nextRomService_};
  nextRomService_ = static_cast<uint16_t>(nextRomService_ + 4);
  Serve(at, std::move(handler), 0xCF);
  SetVector(number, at);
  return at;
}

FarAddress Pc::ServeDosRoutine(Handler handler, uint8_t returnOpcode) {
  FarAddress at{0x0060, nextDosService_};
  nextDosService_ = static_cast<uint16_t>(nextDosService_ + 4);
  Serve(at, std::move(handler), returnOpcode);
  return at;
}

void Pc::SetVector(uint8_t number, FarAddress at) {
  Store16(number * 4u, at.offset);
  Store16(number * 4u + 2, at.segment);
}

FarAddress Pc::Vector(uint8_t number) {
  return {Read16(number * 4u + 2), Read16(number * 4u)};
}

// The flags a handler that leaves them alone hands back: the program's own,
// not the record's, with IF clear while the program holds interrupts off.
uint16_t Pc::CallerFlags() const {
  return interruptsHeld_ ? static_cast<uint16_t>(profile_.cpu.flags & ~0x0200) : profile_.cpu.flags;
}

void Pc::Interrupt(uint8_t number, Registers& regs, bool asProgram) {
  TakeCtrlBreak();
  ++interruptCalls[number];
  uint16_t flags = asProgram ? static_cast<uint16_t>(profile_.cpu.flags | 0x0200) : CallerFlags();
  regs.flags = flags;
  SyncTicks();
  FarAddress v = Vector(number);
  if (v.IsNull()) return;
  Call(v, regs, flags);
}

void Pc::FarCall(FarAddress routine, Registers& regs) { Call(routine, regs, CallerFlags()); }

void Pc::Call(FarAddress routine, Registers& regs, uint16_t flags) {
  regs.flags = flags;
  auto it = services_.find(Linear(routine.segment, routine.offset));
  if (it == services_.end()) return;  // nothing there: registers come back unchanged
  Handler handler = it->second;  // a copy: the handler may serve new routines
  handler(regs);
}

std::vector<uint32_t> Pc::ServedAddresses() const {
  std::vector<uint32_t> all;
  for (const auto& s : services_) all.push_back(s.first);
  std::sort(all.begin(), all.end());
  return all;
}

void Pc::ServePort(uint16_t port, PortRead read, PortWrite write) {
  ports_[port] = {std::move(read), std::move(write)};
}

uint8_t Pc::In(uint16_t port) {
  auto it = ports_.find(port);
  if (it == ports_.end() || !it->second.first) return 0xFF;  // nothing on the bus
  return it->second.first();
}

void Pc::Out(uint16_t port, uint8_t value) {
  auto it = ports_.find(port);
  if (it != ports_.end() && it->second.second) it->second.second(value);
}

void Pc::SyncTicks() {
  if (!profile_.bios.waitService) clock_.OnTickPoll();
  int64_t now = Now();
  int64_t day = now / kDayMicros;
  int64_t sinceMidnight = now % kDayMicros;
  uint32_t ticks = static_cast<uint32_t>(sinceMidnight * 1193182LL / 65536000000LL);
  memory_[bda::kTickCount] = static_cast<uint8_t>(ticks);
  memory_[bda::kTickCount + 1] = static_cast<uint8_t>(ticks >> 8);
  memory_[bda::kTickCount + 2] = static_cast<uint8_t>(ticks >> 16);
  memory_[bda::kTickCount + 3] = static_cast<uint8_t>(ticks >> 24);
  if (lastDay_ >= 0 && day != lastDay_) memory_[bda::kMidnightFlag] = 1;
  lastDay_ = day;
}

void Pc::Wait(int64_t micros) {
  int64_t end = clock_.Now() + micros;
  uint64_t breaks = ctrlBreaks;
  for (;;) {
    Idle(IdleKind::Wait);
    if (breakRequested || ctrlBreaks != breaks) return;
    int64_t now = clock_.Now();
    if (now >= end) return;
    clock_.SleepUntil(std::min(end, now + 20000));  // input is read between slices
  }
}

uint16_t Pc::VideoSegment() { return memory_[bda::kVideoMode] == 7 ? 0xB000 : 0xB800; }

// Keyboard buffer: head and tail are offsets in segment 0040h, inside the
// buffer from 0480h to 0482h. Pointers that a program has broken (a head
// outside the buffer, or one that can never meet the tail) would give keys
// without end; such a buffer holds no keys and takes none, so every key
// loop comes to rest and the machine's idle hook runs.
namespace {
struct KeyBuffer {
  uint16_t start, end, head, tail;
  bool Holds(uint16_t p) const { return p >= start && p < end && (p - start) % 2 == 0; }
  bool Sound() const { return start < end && Holds(head) && Holds(tail); }
  uint16_t After(uint16_t p) const { return p + 2 >= end ? start : static_cast<uint16_t>(p + 2); }
};
KeyBuffer ReadKeyBuffer(Pc& pc) { return {pc.Read16(bda::kKeyBufferStart), pc.Read16(bda::kKeyBufferEnd), pc.Read16(bda::kKeyBufferHead),
          pc.Read16(bda::kKeyBufferTail)}; }
}  // namespace

bool Pc::KeyBufferEmpty() {
  KeyBuffer b = ReadKeyBuffer(*this);
  return !b.Sound() || b.head == b.tail;
}

uint16_t Pc::PeekKey() { return Read16(bda::kSegment + Read16(bda::kKeyBufferHead)); }

uint16_t Pc::PopKey() {
  KeyBuffer b = ReadKeyBuffer(*this);
  if (!b.Sound() || b.head == b.tail) return 0;
  uint16_t key = Read16(bda::kSegment + b.head);
  Write16(bda::kKeyBufferHead, b.After(b.head));
  return key;
}

bool Pc::PushKey(uint16_t code) {
  KeyBuffer b = ReadKeyBuffer(*this);
  if (!b.Sound()) return false;
  uint16_t next = b.After(b.tail);
  if (next == b.head) return false;  // buffer full: the BIOS would beep
  Write16(bda::kSegment + b.tail, code);
  Write16(bda::kKeyBufferTail, next);
  return true;
}

void Pc::CtrlBreak() {
  ++ctrlBreaks;
  Write16(bda::kKeyBufferTail, Read16(bda::kKeyBufferHead));
  Write8(bda::kCtrlBreak, static_cast<uint8_t>(Read8(bda::kCtrlBreak) | 0x80));
  Registers r = ZeroRegisters();
  FarCall(Vector(0x1B), r);
  PushKey(0x0000);
}

void Pc::PressInsert() {
  Write8(bda::kKeyboardFlags1, static_cast<uint8_t>(Read8(bda::kKeyboardFlags1) ^ 0x80));
  PushKey(0x5200);
}

uint16_t Pc::HoldHardwareInterrupts() {
  uint16_t token = interruptsHeld_ ? 1 : 0;
  interruptsHeld_ = true;
  return token;
}

void Pc::ReleaseHardwareInterrupts(uint16_t token) {
  if (token != 0) return;  // an outer hold still stands
  interruptsHeld_ = false;
  std::vector<std::function<void()>> events;
  events.swap(heldEvents_);
  for (auto& e : events) e();
}

void Pc::RaiseHardwareInterrupt(std::function<void()> event) {
  if (interruptsHeld_) heldEvents_.push_back(std::move(event));
  else event();
}

void Pc::AfterProgramRead() {
  if (!interruptAfterRead) return;
  std::function<void()> event = std::move(interruptAfterRead);
  interruptAfterRead = nullptr;
  RaiseHardwareInterrupt(std::move(event));
}

}  // namespace sim
