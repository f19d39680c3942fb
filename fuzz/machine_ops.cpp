#include "fuzz/machine_ops.h"

#include <algorithm>
#include <vector>

#include "platform/simulated/keyboard.h"
#include "platform/simulated/keys.h"
#include "platform/simulated/pc.h"
#include "probes/machine.h"

namespace fuzz {
namespace {

// Reads the input front to back; past its end every value is 0.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Done() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t Word() {
    uint16_t lo = Byte();
    return static_cast<uint16_t>(lo | (Byte() << 8));
  }
  Registers Regs() {
    Registers r;
    uint16_t* words[] = {&r.ax, &r.bx, &r.cx, &r.dx, &r.bp, &r.si, &r.di, &r.ds, &r.es, &r.flags};
    for (uint16_t* w : words) *w = Word();
    return r;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Interrupts the simulated PC serves, so that random bytes reach them often.
const uint8_t kServed[] = {0x10, 0x11, 0x12, 0x14, 0x15, 0x16, 0x17, 0x1A, 0x21, 0x2F, 0x33, 0x67};

// A key poll that finds nothing gets a key, as from a patient user; when
// even that leaves the buffer empty (its pointers are broken), or a call
// has polled too often, the user presses Ctrl-Break.
const int kPollsPerOperation = 64;

enum Op : uint8_t {
  kInterrupt, kServedInterrupt, kPeekByte, kPeekWord, kPokeByte, kPokeWord, kPortIn, kPortOut,
  kFarCallServed, kFarCall, kAdvance, kPushKey, kInsert, kShiftKey, kLockKey, kHeldKey, kDosServices,
  kOpCount
};

}  // namespace

std::string RunMachineOps(const uint8_t* data, size_t size) {
  Input in(data, size);
  const std::vector<sim::Profile>& profiles = sim::AllProfiles();
  const sim::Profile& profile = profiles[in.Byte() % profiles.size()];
  sim::VirtualClock clock({1994, 12, 5, 9, 5, 3, 0});
  sim::Pc pc(profile, clock);
  sim::Pc* previous = sim::current;
  sim::current = &pc;

  int polls = 0;
  uint16_t nextKey = sim::KeyForChar('\r');
  pc.onIdle = [&](sim::IdleKind kind) {
    if (kind == sim::IdleKind::Wait) {
      clock.Advance(1000000);  // a wait of hours is over in a few thousand steps
      return;
    }
    if (++polls > kPollsPerOperation) {
      pc.breakRequested = true;
      return;
    }
    if (pc.KeyBufferEmpty()) pc.PushKey(nextKey);
    if (pc.KeyBufferEmpty()) pc.breakRequested = true;
  };

  const uint8_t model = pc.Read8(0xFFFFE);
  std::vector<uint32_t> served = pc.ServedAddresses();
  std::string problem;
  while (!in.Done() && problem.empty()) {
    polls = 0;
    pc.breakRequested = false;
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
        uint32_t a = served.empty() ? 0 : served[in.Word() % served.size()];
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
        clock.Advance(static_cast<int64_t>(in.Word()) * in.Word() * 1000);
        break;
      case kPushKey:
        nextKey = in.Word();
        pc.PushKey(nextKey);
        break;
      case kInsert:
        pc.PressInsert();
        break;
      case kShiftKey: {
        uint8_t b = in.Byte();
        sim::SetShiftKey(pc, static_cast<sim::ShiftKey>(b % 7), (b & 0x80) != 0);
        break;
      }
      case kLockKey:
        sim::ToggleLock(pc, static_cast<sim::LockKey>(in.Byte() % 3));
        break;
      case kHeldKey: {
        // A key that arrives while the program holds interrupts off.
        uint16_t key = in.Word();
        uint16_t token = HoldInterrupts();
        pc.RaiseHardwareInterrupt([&pc, key] { pc.PushKey(key); });
        ReleaseInterrupts(token);
        if (pc.HardwareInterruptsHeld()) problem = "interrupts still held after the release";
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
    if (pc.Read8(0xFFFFE) != model) problem = "the model byte in ROM changed";
  }
  sim::current = previous;
  return problem;
}

}  // namespace fuzz
