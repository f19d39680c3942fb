// The terminal's key decoding below the pseudo-terminal tests: the kitty
// protocol's events, and the host-side queue that holds what the BIOS
// buffer cannot take yet.
#include <gtest/gtest.h>

#include <vector>

#include "platform/simulated/keyboard.h"
#include "platform/simulated/keys.h"
#include "platform/simulated/pc.h"
#include "platform/terminal/kitty_keys.h"

namespace {

using Kind = term::KittyEvent::Kind;
using sim::NamedKey;

struct KittyCase {
  const char* params;
  char final;
  Kind kind;
  char32_t text;       // kText
  NamedKey named;      // kNamed
  bool release, shift, ctrl, alt, caps, num;
};

TEST(KittyKeys, DecodesEvents) {
  const NamedKey _ = NamedKey::kEscape;
  const KittyCase cases[] = {
      {"?0", 'u', Kind::kFlags, 0, _, false, false, false, false, false, false},
      {"?31", 'u', Kind::kFlags, 0, _, false, false, false, false, false, false},
      {"97", 'u', Kind::kText, 'a', _, false, false, false, false, false, false},
      {"97;;97", 'u', Kind::kText, 'a', _, false, false, false, false, false, false},
      {"97:65;2;65", 'u', Kind::kText, 'A', _, false, true, false, false, false, false},
      {"97;2", 'u', Kind::kText, 'A', _, false, true, false, false, false, false},
      {"49:33;2", 'u', Kind::kText, '!', _, false, true, false, false, false, false},
      {"228;1:3;228", 'u', Kind::kText, 0xE4, _, true, false, false, false, false, false},
      {"97;1:2", 'u', Kind::kText, 'a', _, false, false, false, false, false, false},
      {"97;7", 'u', Kind::kText, 'a', _, false, false, true, true, false, false},
      {"97;193", 'u', Kind::kText, 'a', _, false, false, false, false, true, true},
      {"27", 'u', Kind::kNamed, 0, NamedKey::kEscape, false, false, false, false, false, false},
      {"13;5", 'u', Kind::kNamed, 0, NamedKey::kEnter, false, false, true, false, false, false},
      {"127", 'u', Kind::kNamed, 0, NamedKey::kBackspace, false, false, false, false, false, false},
      {"57414", 'u', Kind::kNamed, 0, NamedKey::kEnter, false, false, false, false, false, false},
      {"1;1:3", 'A', Kind::kNamed, 0, NamedKey::kUp, true, false, false, false, false, false},
      {"1;5:2", 'D', Kind::kNamed, 0, NamedKey::kLeft, false, false, true, false, false, false},
      {"1;129", 'H', Kind::kNamed, 0, NamedKey::kHome, false, false, false, false, false, true},
      {"1;2", 'P', Kind::kNamed, 0, NamedKey::kF1, false, true, false, false, false, false},
      {"13;1:3", '~', Kind::kNamed, 0, NamedKey::kF3, true, false, false, false, false, false},
      {"24;3", '~', Kind::kNamed, 0, NamedKey::kF12, false, false, false, true, false, false},
      {"27;5;97", '~', Kind::kText, 'a', _, false, false, true, false, false, false},
      {"57399;129;48", 'u', Kind::kText, '0', _, false, false, false, false, false, true},
      {"57399;129", 'u', Kind::kText, '0', _, false, false, false, false, false, true},
      // Without text and Num Lock: the key beside it; the 5 none; Shift the digit.
      {"57399", 'u', Kind::kNamed, 0, NamedKey::kInsert, false, false, false, false, false, false},
      {"57409;1:3", 'u', Kind::kNamed, 0, NamedKey::kDelete, true, false, false, false, false, false},
      {"57404", 'u', Kind::kOther, 0, _, false, false, false, false, false, false},
      {"57407;2", 'u', Kind::kText, '8', _, false, true, false, false, false, false},
      {"57376", 'u', Kind::kOther, 0, _, false, false, false, false, false, false},
      {"57361", 'u', Kind::kOther, 0, _, false, false, false, false, false, false},
      {"57444;9", 'u', Kind::kOther, 0, _, false, false, false, false, false, false},
      {"12;40", 'R', Kind::kOther, 0, _, false, false, false, false, false, false},
      {"99", '~', Kind::kOther, 0, _, false, false, false, false, false, false},
      {"1;2", 'c', Kind::kNone, 0, _, false, false, false, false, false, false},
      {"<0;10;10", 'M', Kind::kNone, 0, _, false, false, false, false, false, false},
      {"97;x", 'u', Kind::kNone, 0, _, false, false, false, false, false, false},
  };
  for (const KittyCase& c : cases) {
    SCOPED_TRACE(std::string(c.params) + c.final);
    term::KittyEvent e = term::DecodeKitty(c.params, c.final);
    ASSERT_EQ(e.kind, c.kind);
    if (c.kind == Kind::kText) {
      EXPECT_EQ(e.text, c.text);
    }
    if (c.kind == Kind::kNamed) {
      EXPECT_EQ(e.named, c.named);
    }
    if (c.kind != Kind::kText && c.kind != Kind::kNamed) continue;
    EXPECT_EQ(e.release, c.release);
    EXPECT_EQ(e.held.shift, c.shift);
    EXPECT_EQ(e.held.ctrl, c.ctrl);
    EXPECT_EQ(e.held.alt, c.alt);
    EXPECT_EQ(e.capsLock, c.caps);
    EXPECT_EQ(e.numLock, c.num);
  }
}

TEST(KittyKeys, ShiftAndLockKeysLeftAndRight) {
  const struct {
    const char* params;
    Kind kind;
    sim::ShiftKey shiftKey;
    sim::LockKey lockKey;
    bool release;
  } cases[] = {
      {"57441;2", Kind::kShiftKey, sim::ShiftKey::kLeftShift, {}, false},
      {"57447;1:3", Kind::kShiftKey, sim::ShiftKey::kRightShift, {}, true},
      {"57442;5", Kind::kShiftKey, sim::ShiftKey::kLeftCtrl, {}, false},
      {"57448;5", Kind::kShiftKey, sim::ShiftKey::kRightCtrl, {}, false},
      {"57443;3", Kind::kShiftKey, sim::ShiftKey::kLeftAlt, {}, false},
      {"57449;1:3", Kind::kShiftKey, sim::ShiftKey::kRightAlt, {}, true},
      {"57361;3", Kind::kShiftKey, sim::ShiftKey::kSysReq, {}, false},
      {"57361;1:3", Kind::kShiftKey, sim::ShiftKey::kSysReq, {}, true},
      {"57358", Kind::kLockKey, {}, sim::LockKey::kCapsLock, false},
      {"57359", Kind::kLockKey, {}, sim::LockKey::kScrollLock, false},
      {"57360;1:3", Kind::kLockKey, {}, sim::LockKey::kNumLock, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params);
    term::KittyEvent e = term::DecodeKitty(c.params, 'u');
    ASSERT_EQ(e.kind, c.kind);
    if (c.kind == Kind::kShiftKey) {
      EXPECT_EQ(e.shiftKey, c.shiftKey);
    } else {
      EXPECT_EQ(e.lockKey, c.lockKey);
    }
    EXPECT_EQ(e.release, c.release);
  }
}

struct Machine {
  Machine() : clock({1994, 12, 5, 9, 5, 3, 0}), pc(sim::DefaultProfile(), clock) {}
  sim::VirtualClock clock;
  sim::Pc pc;
  std::vector<uint16_t> Drain() {
    std::vector<uint16_t> keys;
    while (!pc.KeyBufferEmpty()) keys.push_back(pc.PopKey());
    return keys;
  }
};

TEST(KeyQueue, HoldsWhatTheBufferCannotTakeInOrder) {
  Machine m;
  sim::KeyQueue q;
  for (int i = 0; i < 64; ++i) q.Push(static_cast<uint16_t>(0x1000 + i));
  q.Deliver(m.pc);
  std::vector<uint16_t> first = m.Drain();
  EXPECT_EQ(first.size(), 15u);  // what the BIOS buffer holds
  EXPECT_FALSE(q.Empty());
  std::vector<uint16_t> all = first;
  for (int round = 0; round < 10 && !q.Empty(); ++round) {
    q.Deliver(m.pc);
    for (uint16_t k : m.Drain()) all.push_back(k);
  }
  ASSERT_EQ(all.size(), 64u);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(all[i], 0x1000 + i);
}

TEST(KeyQueue, InsertTogglesWhenItEntersTheBuffer) {
  Machine m;
  sim::KeyQueue q;
  uint8_t flags = m.pc.Read8(0x417);
  for (int i = 0; i < 15; ++i) q.Push(0x1E61);
  q.PushInsert();
  q.Deliver(m.pc);
  EXPECT_EQ(m.pc.Read8(0x417), flags);  // still waiting on the host side
  m.pc.PopKey();
  q.Deliver(m.pc);
  EXPECT_EQ(m.pc.Read8(0x417), flags ^ 0x80);
  EXPECT_TRUE(q.Empty());
  std::vector<uint16_t> keys = m.Drain();
  EXPECT_EQ(keys.back(), 0x5200);
}

}  // namespace
