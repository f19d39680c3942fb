#include "fuzz/machine_ops.h"

#include <algorithm>
#include <cstring>

#include "platform/simulated/keyboard.h"
#include "platform/simulated/keys.h"
#include "platform/simulated/run.h"
#include "probes/machine.h"

namespace fuzz {
namespace {

// Interrupts the simulated PC serves, so that random bytes reach them often.
const uint8_t kServed[] = {0x10, 0x11, 0x12, 0x14, 0x15, 0x16, 0x17, 0x1A, 0x21, 0x2F, 0x33, 0x67};

// Key polls an operation may make before the patient user presses Ctrl-Break.
const int kPollsPerOperation = 64;

enum Op : uint8_t {
  kInterrupt, kServedInterrupt, kPeekByte, kPeekWord, kPokeByte, kPokeWord, kPortIn, kPortOut,
  kFarCallServed, kFarCall, kAdvance, kPushKey, kInsert, kShiftKey, kLockKey, kHeldKey, kDosServices,
  kPokeBiosData, kPokeVector, kOpCount
};

const sim::Profile& ProfileFor(uint8_t b) {
  const std::vector<sim::Profile>& profiles = sim::AllProfiles();
  return profiles[b % profiles.size()];
}

// Machine access goes to this PC while the object lives.
class Current {
 public:
  explicit Current(sim::Pc& pc) : previous_(sim::current) { sim::current = &pc; }
  ~Current() { sim::current = previous_; }

 private:
  sim::Pc* previous_;
};

}  // namespace

const sim::DateTime kStart = {1994, 12, 5, 9, 5, 3, 0};

// Values where address and count arithmetic goes wrong: the ends of a
// segment, of the first megabyte and of a byte, and the usual segments.
const uint16_t kEdges[16] = {0x0000, 0x0001, 0x0002, 0x007F, 0x0080, 0x00FF, 0x0100, 0x7FFF,
                             0x8000, 0xFF00, 0xFFF0, 0xFFFE, 0xFFFF, 0xF000, 0xB800, 0x0040};

uint16_t Input::Word() {
  // One byte in sixteen picks an edge value; the rest give the next two bytes.
  uint8_t tag = Byte();
  if (tag >= 0xF0) return kEdges[tag & 0x0F];
  uint16_t lo = Byte();
  return static_cast<uint16_t>(lo | (Byte() << 8));
}

Registers Input::Regs() {
  Registers r;
  uint16_t* words[] = {&r.ax, &r.bx, &r.cx, &r.dx, &r.bp, &r.si, &r.di, &r.ds, &r.es, &r.flags};
  for (uint16_t* w : words) *w = Word();
  return r;
}

MachineOps::MachineOps(sim::Pc& pc, sim::VirtualClock& clock)
    : nextKey(sim::KeyForChar('\r')), pc_(pc), clock_(clock), served_(pc.ServedAddresses()),
      model_(pc.Read8(0xFFFFE)) {}

std::string MachineOps::Step(Input& in) {
  polls_ = 0;
  std::string problem;
  uint8_t op = static_cast<uint8_t>(in.Byte() % kOpCount);
  switch (op) {
    case kInterrupt: {
      uint8_t n = in.Byte();
      Registers r = in.Regs();
      CallInterrupt(n, r);
      break;
    }
    case kServedInterrupt: {
      uint8_t n = kServed[in.Byte() % sizeof kServed];
      Registers r = in.Regs();
      CallInterrupt(n, r);
      break;
    }
    case kPeekByte: {
      uint16_t s = in.Word();
      PeekByte(s, in.Word());
      break;
    }
    case kPeekWord: {
      uint16_t s = in.Word();
      PeekWord(s, in.Word());
      break;
    }
    case kPokeByte: {
      uint16_t s = in.Word(), o = in.Word();
      PokeByte(s, o, in.Byte());
      break;
    }
    case kPokeWord: {
      uint16_t s = in.Word(), o = in.Word();
      PokeWord(s, o, in.Word());
      break;
    }
    case kPortIn:
      PortIn(in.Word());
      break;
    case kPortOut: {
      uint16_t port = in.Word();
      PortOut(port, in.Byte());
      break;
    }
    case kFarCallServed: {
      // Any of the segment:offset forms of a served address.
      uint32_t a = served_.empty() ? 0 : served_[in.Word() % served_.size()];
      uint16_t segment = static_cast<uint16_t>((a >> 4) - std::min<uint32_t>(a >> 4, in.Byte()));
      FarAddress at = {segment, static_cast<uint16_t>(a - segment * 16u)};
      Registers r = in.Regs();
      CallFar(at, r);
      break;
    }
    case kFarCall: {
      FarAddress at = {in.Word(), in.Word()};
      Registers r = in.Regs();
      CallFar(at, r);
      break;
    }
    case kAdvance:
      clock_.Advance(static_cast<int64_t>(in.Word()) * in.Word() * 1000);
      break;
    case kPushKey:
      nextKey = in.Word();
      pc_.PushKey(nextKey);
      break;
    case kInsert:
      pc_.PressInsert();
      break;
    case kShiftKey: {
      uint8_t b = in.Byte();
      sim::SetShiftKey(pc_, static_cast<sim::ShiftKey>(b % 7), (b & 0x80) != 0);
      break;
    }
    case kLockKey:
      sim::ToggleLock(pc_, static_cast<sim::LockKey>(in.Byte() % 3));
      break;
    case kHeldKey: {
      // A key that arrives while interrupts are held off.
      uint16_t key = in.Word();
      uint16_t token = HoldInterrupts();
      pc_.RaiseHardwareInterrupt([this, key] { pc_.PushKey(key); });
      ReleaseInterrupts(token);
      if (token == 0 && pc_.HardwareInterruptsHeld()) problem = "interrupts still held after the release";
      break;
    }
    case kPokeBiosData: {  // a word of the BIOS data area, which the services trust
      uint8_t offset = in.Byte();
      PokeWord(0x0040, offset, in.Word());
      break;
    }
    case kPokeVector: {  // a vector anywhere, served or not
      uint8_t n = in.Byte();
      uint16_t segment = in.Word();
      PokeWord(0, static_cast<uint16_t>(n * 4u), in.Word());
      PokeWord(0, static_cast<uint16_t>(n * 4u + 2), segment);
      break;
    }
    case kDosServices:
      SystemDate();
      SystemTime();
      StandardInputStamp();
      GetVector(in.Byte());
      break;
    default:
      break;
  }
  if (pc_.Read8(0xFFFFE) != model_) problem = "the model byte in ROM changed";
  return problem;
}

void MachineOps::OnIdle(sim::IdleKind kind) {
  if (kind == sim::IdleKind::Wait) {
    clock_.Advance(1000000);  // a wait of hours is over in a few thousand steps
    return;
  }
  if (++polls_ > kPollsPerOperation) {
    pc_.breakRequested = true;
    return;
  }
  if (pc_.KeyBufferEmpty()) pc_.PushKey(nextKey);
  if (pc_.KeyBufferEmpty()) pc_.breakRequested = true;
}

// The system BIOS's ROM and that of an EGA/VGA: no program write may
// change them. Copied and compared in blocks, which costs little per run.
struct Roms {
  std::vector<uint8_t> video = std::vector<uint8_t>(0x8000), system = std::vector<uint8_t>(0x10000);
  explicit Roms(sim::Pc& pc) {
    std::memcpy(video.data(), pc.Raw(0xC0000), video.size());
    std::memcpy(system.data(), pc.Raw(0xF0000), system.size());
  }
  bool Same(sim::Pc& pc) const {
    return (!pc.profile().video.egaVga || std::memcmp(video.data(), pc.Raw(0xC0000), video.size()) == 0) &&
           std::memcmp(system.data(), pc.Raw(0xF0000), system.size()) == 0;
  }
};

std::string RunMachineOps(const uint8_t* data, size_t size) {
  Input in(data, size);
  sim::VirtualClock clock(kStart);
  sim::Pc pc(ProfileFor(in.Byte()), clock);
  Current current(pc);
  MachineOps ops(pc, clock);
  pc.onIdle = [&ops](sim::IdleKind kind) { ops.OnIdle(kind); };
  const Roms rom(pc);
  std::string problem;
  while (!in.Done() && problem.empty()) {
    pc.breakRequested = false;
    problem = ops.Step(in);
  }
  if (problem.empty() && !rom.Same(pc)) problem = "a program write changed the ROM";
  return problem;
}

namespace {

// What a user types, one input byte a key.
const uint16_t kKeys[] = {
    sim::key::kEnter, sim::key::kUp, sim::key::kDown, sim::key::kLeft, sim::key::kRight,
    sim::key::kHome, sim::key::kEnd, sim::key::kPageUp, sim::key::kPageDown, sim::key::kInsert,
    sim::key::kDelete, sim::key::kBackspace, sim::key::kTab, sim::key::kF10, sim::key::kCtrlLeft,
    sim::key::kCtrlRight, 0x2C1A /* Ctrl+Z */, 0x3920 /* space */, sim::key::kEscape};
const char kTyped[] = "abcdefghijklmnopqrABCDEF0123456789";
const size_t kKeyCount = sizeof kKeys / sizeof kKeys[0] + sizeof kTyped - 1;
// Bytes from here on are a machine operation or a raw key.
const uint8_t kMachineOp = 0xF0, kRawKey = 0xF8, kBreak = 0xFF;
// A run of a page that waits (B: 500 ms a cycle) ends after this many steps.
const int kWaitsPerRun = 100000;

// What VELKOR must leave as it found it: the vector table (22h aside, DOS's
// return address of each exec), the current PSP and the video mode.
struct VelkorState {
  std::vector<uint8_t> vectors;
  uint16_t psp;
  uint8_t mode;
  uint16_t columns;

  static VelkorState Of(sim::Pc& pc) {
    VelkorState v;
    v.vectors.assign(pc.Raw(0), pc.Raw(0) + 0x400);
    std::fill(v.vectors.begin() + 0x22 * 4, v.vectors.begin() + 0x23 * 4, 0);
    Registers r = ZeroRegisters();
    r.ax = 0x5100;
    pc.Interrupt(0x21, r);
    v.psp = r.bx;
    v.mode = pc.Read8(0x449);
    v.columns = pc.Read16(0x44A);
    return v;
  }
  std::string Compare(const VelkorState& after) const {
    for (int n = 0; n < 256; ++n)
      if (std::memcmp(&vectors[n * 4], &after.vectors[n * 4], 4) != 0)
        return "vector " + std::to_string(n) + " not as VELKOR found it";
    if (psp != after.psp) return "another current PSP after VELKOR";
    if (mode != after.mode || columns != after.columns) return "another video mode after VELKOR";
    return "";
  }
};

}  // namespace

std::string RunProgramOps(const uint8_t* data, size_t size) {
  Input in(data, size);
  uint8_t setup = in.Byte();
  sim::VirtualClock clock(kStart);
  sim::Pc pc(ProfileFor(setup), clock);
  MachineOps ops(pc, clock);
  std::string problem;
  int waits = 0;
  bool inOperation = false;
  bool machineChanged = false;
  pc.onIdle = [&](sim::IdleKind kind) {
    if (inOperation) return ops.OnIdle(kind);  // a key call or a wait of the operation itself
    if (kind == sim::IdleKind::Wait) {
      clock.Advance(100000);
      if (++waits > kWaitsPerRun) throw sim::StopProgram();
      return;
    }
    if (in.Done() || !problem.empty()) throw sim::StopProgram();
    uint8_t b = in.Byte();
    if (b < kMachineOp) {
      size_t k = b % kKeyCount;
      uint16_t key = k < sizeof kKeys / sizeof kKeys[0]
                         ? kKeys[k]
                         : sim::KeyForChar(static_cast<uint8_t>(kTyped[k - sizeof kKeys / sizeof kKeys[0]]));
      if (key == sim::key::kInsert) pc.PressInsert();
      else pc.PushKey(key);
    } else if (b < kRawKey) {
      machineChanged = true;
      inOperation = true;
      problem = ops.Step(in);
      inOperation = false;
    } else if (b < kBreak) {
      pc.PushKey(in.Word());
    } else {
      pc.breakRequested = true;
    }
  };
  std::vector<std::string> params;
  if (setup & 0x80) params.push_back("/D");
  if (setup & 0x40) params.push_back("/X");  // the extended pages too
  const VelkorState before = VelkorState::Of(pc);
  int code = sim::RunVelkor(pc, params);
  // Typed keys alone (page P's calls included) must leave the machine as
  // VELKOR found it when it ends by itself.
  if (problem.empty() && !machineChanged && (code == 0 || code == 255)) problem = before.Compare(VelkorState::Of(pc));
  return problem;
}

}  // namespace fuzz
