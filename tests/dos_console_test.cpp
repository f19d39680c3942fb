// The simulated DOS's console input (interrupt 21h functions 01h, 06h, 07h,
// 08h, 0Ah, 0Bh, 0Ch) on the BIOS keyboard buffer and its output (02h,
// 09h): what each call returns, what it echoes or writes, which of them see
// a break, and what page P shows after such a call.
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/driver/interrupt_page.h"
#include "tests/driver/session.h"

namespace {

const uint16_t kA = 0x1E61, kB = 0x3062, kC = 0x2E63, kX = 0x2D78, kCtrlA = 0x1E01, kCtrlC = 0x2E03;
const uint16_t kF1 = sim::key::kF1, kF11 = sim::key::kF11, kBackspace = sim::key::kBackspace,
               kEnter = sim::key::kEnter;

struct NothingToType : std::runtime_error {
  NothingToType() : std::runtime_error("the call waited and no key was left to type") {}
};

// What a program's break handler does that ends the program: it never
// comes back into the call.
struct Ended {};

// A bare PC: keys already in the buffer, keys typed one at each idle while
// a call waits (a call that waits when none is left fails the test), and
// Ctrl-Break pressed when the typed keys run out, if asked for. Its
// interrupt 23h counts DOS's breaks and ends the call.
struct Machine {
  sim::VirtualClock clock{vt::kDefaultStart};
  sim::Pc pc{*sim::FindProfile("vga-at"), clock};
  std::deque<uint16_t> later;
  bool breakAtEnd = false;
  int idles = 0;
  int breaks = 0;     // calls of interrupt 23h
  bool ended = false;  // the last call ended in the break handler

  Machine(const std::vector<uint16_t>& buffered, const std::vector<uint16_t>& typed) : later(typed.begin(), typed.end()) {
    for (uint16_t k : buffered) pc.PushKey(k);
    pc.HookInterrupt(0x23, [this](Registers&) {
      ++breaks;
      throw Ended();
    });
    pc.onIdle = [this](sim::IdleKind) {
      ++idles;
      if (!later.empty()) {
        pc.PushKey(later.front());
        later.pop_front();
      } else if (breakAtEnd && pc.ctrlBreaks == 0) {
        pc.breakRequested = true;
      } else if (idles > 100) {
        throw NothingToType();
      }
    };
  }
  Registers Dos(uint16_t ax, uint16_t dx = 0, uint16_t ds = 0) {
    Registers r = ZeroRegisters();
    r.ax = ax;
    r.dx = dx;
    r.ds = ds;
    ended = false;
    try {
      pc.Interrupt(0x21, r);
    } catch (const Ended&) {
      ended = true;
    }
    return r;
  }
  int KeysLeft() {
    int n = 0;
    for (uint16_t p = pc.Read16(0x41A); p != pc.Read16(0x41C); p = p + 2 >= 0x3E ? 0x1E : p + 2) ++n;
    return n;
  }
};

struct Answer {
  uint16_t ax;  // sent
  uint8_t al;   // returned
  int zero;     // -1: ZF not part of the answer
  uint16_t dx = 0x00FF;
};

struct CharCase {
  const char* what;
  std::vector<uint16_t> buffered, typed;
  std::vector<Answer> calls;  // in order, DL = FFh for 06h
  std::string echo;
  bool breakSignalled;
  int keysLeft;
};

TEST(DosConsole, CharacterFunctionsAnswerEchoAndSeeBreaksAsDosDoes) {
  const CharCase cases[] = {
      {"01h: a waiting key, echoed", {kA}, {}, {{0x0100, 0x61, -1}}, "a", false, 0},
      {"01h waits for the key", {}, {kX}, {{0x0100, 0x78, -1}}, "x", false, 0},
      {"01h: an extended key is 00h, then its scan code, which is echoed", {kF1, kB}, {},
       {{0x0100, 0x00, -1}, {0x0100, 0x3B, -1}, {0x0100, 0x62, -1}}, ";b", false, 0},
      {"01h: Ctrl-C is a break", {kCtrlC}, {}, {{0x0100, 0x03, -1}}, "^C\r\n", true, 0},
      {"07h: no echo, Ctrl-C is a character", {kA, kCtrlC}, {}, {{0x0700, 0x61, -1}, {0x0700, 0x03, -1}}, "", false, 0},
      {"07h: an extended key in two calls", {kF1}, {}, {{0x0700, 0x00, -1}, {0x0700, 0x3B, -1}}, "", false, 0},
      {"08h: no echo", {kA}, {}, {{0x0800, 0x61, -1}}, "", false, 0},
      {"08h waits, an extended key in two calls", {}, {kF1}, {{0x0800, 0x00, -1}, {0x0800, 0x3B, -1}}, "", false, 0},
      {"08h: Ctrl-C is a break", {kCtrlC, kA}, {}, {{0x0800, 0x03, -1}}, "^C\r\n", true, 1},
      {"06h: nothing waits, ZF set and no wait", {}, {}, {{0x0600, 0x00, 1}}, "", false, 0},
      {"06h: a key, ZF clear, no echo, Ctrl-C a character", {kA, kCtrlC}, {},
       {{0x0600, 0x61, 0}, {0x0600, 0x03, 0}, {0x0600, 0x00, 1}}, "", false, 0},
      {"06h: an extended key, its scan code waits", {kF1}, {}, {{0x0600, 0x00, 0}, {0x0600, 0x3B, 0}, {0x0600, 0x00, 1}},
       "", false, 0},
      {"06h: a key only the extended BIOS functions give is not there", {kF11}, {}, {{0x0600, 0x00, 1}}, "", false, 0},
      {"0Bh: status leaves the key", {kA}, {}, {{0x0B00, 0xFF, -1}, {0x0B00, 0xFF, -1}}, "", false, 1},
      {"0Bh: nothing waits", {}, {}, {{0x0B00, 0x00, -1}}, "", false, 0},
      {"0Bh: the scan code of an extended key waits", {kF1}, {}, {{0x0700, 0x00, -1}, {0x0B00, 0xFF, -1}}, "", false, 0},
      {"0Bh: Ctrl-C waiting is a break, taken out", {kCtrlC, kA}, {}, {{0x0B00, 0xFF, -1}}, "^C\r\n", true, 1},
      {"0Bh: Ctrl-C behind another key is not seen yet", {kA, kCtrlC}, {}, {{0x0B00, 0xFF, -1}}, "", false, 2},
      {"02h: DL written, AL = DL", {}, {}, {{0x0200, 0x41, -1, 0x0041}}, "A", false, 0},
      {"02h: FFh and a tab go out as they are", {}, {}, {{0x0200, 0xFF, -1, 0x00FF}, {0x0200, 0x09, -1, 0x0009}},
       "\xFF\t", false, 0},
      {"02h: a waiting key stays", {kA}, {}, {{0x0200, 0x42, -1, 0x0042}}, "B", false, 1},
      {"02h: Ctrl-C waiting is a break, nothing written", {kCtrlC, kA}, {}, {{0x0200, 0x41, -1, 0x0041}}, "^C\r\n",
       true, 1},
      {"0Ch 01h: the buffer flushed, then a key awaited", {kA, kB}, {kX}, {{0x0C01, 0x78, -1}}, "x", false, 0},
      {"0Ch 07h", {kA}, {kX}, {{0x0C07, 0x78, -1}}, "", false, 0},
      {"0Ch 08h: Ctrl-C typed after the flush", {kA}, {kCtrlC}, {{0x0C08, 0x03, -1}}, "^C\r\n", true, 0},
      {"0Ch 06h: nothing left after the flush", {kA}, {}, {{0x0C06, 0x00, 1}}, "", false, 0},
      {"0Ch 06h: the pending scan code flushed too", {kF1}, {}, {{0x0700, 0x00, -1}, {0x0C06, 0x00, 1}}, "", false, 0},
      {"0Ch with another AL only flushes", {kA, kB, kC}, {}, {{0x0C05, 0x05, -1}, {0x0C0B, 0x0B, -1}}, "", false, 0},
  };
  for (const CharCase& c : cases) {
    Machine m(c.buffered, c.typed);
    for (size_t i = 0; i < c.calls.size(); ++i) {
      const Answer& a = c.calls[i];
      Registers r;
      try {
        r = m.Dos(a.ax, a.dx);
      } catch (const NothingToType& e) {
        ADD_FAILURE() << c.what << ", call " << i << ": " << e.what();
        break;
      }
      if (m.ended) continue;  // the call never came back
      EXPECT_FALSE(r.Carry()) << c.what << ", call " << i;
      EXPECT_EQ(r.AL(), a.al) << c.what << ", call " << i;
      EXPECT_EQ(r.AH(), a.ax >> 8) << c.what << ", call " << i;
      if (a.zero >= 0) {
        EXPECT_EQ(r.Zero(), a.zero == 1) << c.what << ", call " << i;
      }
    }
    EXPECT_EQ(m.pc.standardOutput, c.echo) << c.what;
    EXPECT_EQ(m.breaks, c.breakSignalled ? 1 : 0) << c.what;
    EXPECT_EQ(m.KeysLeft(), c.keysLeft) << c.what;
    EXPECT_TRUE(m.later.empty()) << c.what;
  }
}

// Ctrl-Break while the call waits: the BIOS hands out 0000h; the functions
// that check see the break, 07h takes the 00h as a character.
TEST(DosConsole, CtrlBreakDuringTheWaitIsABreakOnlyWhereDosChecks) {
  const struct {
    uint16_t ax;
    const char* echo;
  } cases[] = {{0x0100, "^C\r\n"}, {0x0800, "^C\r\n"}, {0x0700, ""}};
  for (const auto& c : cases) {
    Machine m({}, {});
    m.breakAtEnd = true;
    Registers r = m.Dos(c.ax);
    bool broke = *c.echo != 0;
    EXPECT_EQ(m.ended, broke) << std::hex << c.ax;
    if (!broke) {
      EXPECT_FALSE(r.Carry()) << std::hex << c.ax;
      EXPECT_EQ(r.AL(), 0x00) << std::hex << c.ax;
    }
    EXPECT_EQ(m.pc.standardOutput, c.echo) << std::hex << c.ax;
    EXPECT_EQ(m.breaks, broke ? 1 : 0) << std::hex << c.ax;
    EXPECT_EQ(m.pc.ctrlBreaks, 1u) << std::hex << c.ax;
  }
}

// 02h, 09h and 0Bh do not wait; they see a Ctrl-C waiting and a
// Ctrl-Break pressed before the call.
TEST(DosConsole, OutputAndStatusSeeABreakWithoutWaiting) {
  const uint16_t kSeg = 0x9000;
  const struct {
    const char* what;
    std::vector<uint16_t> buffered;
    bool breakBefore;
    uint16_t ax, dx;
    std::string memory;  // at DS:DX
    uint8_t al;
    std::string output;
    bool breakSignalled;
    int keysLeft;
  } cases[] = {
      {"09h: up to the $", {}, false, 0x0900, 0x0010, "Hallo$Welt$", 0x24, "Hallo", false, 0},
      {"09h: an empty string", {}, false, 0x0900, 0x0010, "$", 0x24, "", false, 0},
      {"09h: control bytes and NUL go out", {kA}, false, 0x0900, 0x0010, std::string("a\r\n\0\tb$", 7), 0x24,
       std::string("a\r\n\0\tb", 6), false, 1},
      {"09h: the offset wraps in the segment", {}, false, 0x0900, 0xFFFE, "ab$", 0x24, "ab", false, 0},
      {"09h: Ctrl-C waiting is a break, nothing written", {kCtrlC}, false, 0x0900, 0x0010, "Hallo$", 0x24, "^C\r\n",
       true, 0},
      {"09h: Ctrl-Break pressed before", {}, true, 0x0900, 0x0010, "Hallo$", 0x24, "^C\r\n", true, 0},
      {"02h: Ctrl-Break pressed before", {}, true, 0x0200, 0x0041, "", 0x41, "^C\r\n", true, 0},
      {"0Bh: Ctrl-Break pressed before", {}, true, 0x0B00, 0x0000, "", 0x00, "^C\r\n", true, 0},
  };
  for (const auto& c : cases) {
    Machine m(c.buffered, {});
    for (size_t i = 0; i < c.memory.size(); ++i)
      m.pc.Write8(sim::Pc::Linear(kSeg, static_cast<uint16_t>(c.dx + i)), static_cast<uint8_t>(c.memory[i]));
    m.pc.breakRequested = c.breakBefore;
    Registers r = m.Dos(c.ax, c.dx, kSeg);
    EXPECT_EQ(m.ended, c.breakSignalled) << c.what;
    if (!m.ended) {
      EXPECT_FALSE(r.Carry()) << c.what;
      EXPECT_EQ(r.AL(), c.al) << c.what;
      EXPECT_EQ(r.AH(), c.ax >> 8) << c.what;
    }
    EXPECT_EQ(m.pc.standardOutput, c.output) << c.what;
    EXPECT_EQ(m.breaks, c.breakSignalled ? 1 : 0) << c.what;
    EXPECT_EQ(m.KeysLeft(), c.keysLeft) << c.what;
  }
}

struct LineCase {
  const char* what;
  uint8_t room;
  std::vector<uint16_t> buffered, typed;
  std::string stored;  // without the CR; "-" for a count byte left alone
  std::string echo;
  bool breakSignalled;
  int keysLeft;
};

TEST(DosConsole, BufferedInputEditsEchoesAndStopsAtTheRoom) {
  const uint16_t kSeg = 0x9000;
  const LineCase cases[] = {
      {"a line", 10, {kA, kB, kC, kEnter}, {}, "abc", "abc\r", false, 0},
      {"typed while the call waits", 10, {}, {kA, kB, kEnter}, "ab", "ab\r", false, 0},
      {"Backspace takes the last character back", 10, {kA, kB, kBackspace, kC, kEnter}, {}, "ac", "ab\b \bc\r", false, 0},
      {"Backspace on an empty line does nothing", 10, {kBackspace, kA, kEnter}, {}, "a", "a\r", false, 0},
      {"full: only the CR fits, more keys beep", 3, {kA, kB, kC, kX, kEnter}, {}, "ab", "ab\a\a\r", false, 0},
      {"room for the CR only", 1, {kA, kEnter}, {}, "", "\a\r", false, 0},
      {"no room: returns at once", 0, {kA, kEnter}, {}, "-", "", false, 2},
      {"an extended key is left out", 10, {kF1, kA, kEnter}, {}, "a", "a\r", false, 0},
      {"a control character is kept, shown as ^A, and erased in two columns", 10,
       {kCtrlA, kB, kBackspace, kBackspace, kCtrlA, kEnter}, {}, "\x01", "^Ab\b \b\b \b\b \b^A\r", false, 0},
      {"Ctrl-C is a break, the count is left", 10, {kA, kCtrlC, kB, kEnter}, {}, "-", "a^C\r\n", true, 2},
      {"keys after the CR stay", 10, {kA, kEnter, kB}, {}, "a", "a\r", false, 1},
  };
  for (const LineCase& c : cases) {
    Machine m(c.buffered, c.typed);
    uint32_t at = sim::Pc::Linear(kSeg, 0x0010);
    for (uint32_t i = 0; i < 16; ++i) m.pc.Write8(at + i, 0xEE);
    m.pc.Write8(at, c.room);
    Registers r;
    try {
      r = m.Dos(0x0A00, 0x0010, kSeg);
    } catch (const NothingToType& e) {
      ADD_FAILURE() << c.what << ": " << e.what();
      continue;
    }
    EXPECT_EQ(m.ended, c.breakSignalled) << c.what;
    if (!m.ended) {
      EXPECT_FALSE(r.Carry()) << c.what;
      EXPECT_EQ(r.ax, 0x0A00) << c.what;
    }
    EXPECT_EQ(m.pc.Read8(at), c.room) << c.what;
    if (std::string(c.stored) == "-") {
      EXPECT_EQ(m.pc.Read8(at + 1), 0xEE) << c.what;
    } else {
      EXPECT_EQ(m.pc.Read8(at + 1), c.stored.size()) << c.what;
      for (size_t i = 0; i < c.stored.size(); ++i)
        EXPECT_EQ(m.pc.Read8(at + 2 + i), static_cast<uint8_t>(c.stored[i])) << c.what << ", byte " << i;
      EXPECT_EQ(m.pc.Read8(at + 2 + c.stored.size()), 0x0D) << c.what;
      EXPECT_EQ(m.pc.Read8(at + 3 + c.stored.size()), 0xEE) << c.what << ": nothing after the CR";
    }
    EXPECT_EQ(m.pc.standardOutput, c.echo) << c.what;
    EXPECT_EQ(m.breaks, c.breakSignalled ? 1 : 0) << c.what;
    EXPECT_EQ(m.KeysLeft(), c.keysLeft) << c.what;
  }
}

// Page P: the call typed, F10, the keys typed while it runs; the output
// column as the user reads it afterwards, in hexadecimal.
void TypeConsoleCall(vt::Session& s, const vt::TypedCall& c, const std::vector<uint16_t>& typed) {
  s.Keys("p").Idle().Keys("h").Idle().Snap().Keys("r");
  for (const auto& e : c.entries) {
    if (e.first >= vt::kSI) {
      s.Key(sim::key::kEnd);
      for (int i = e.first; i < vt::kFlags; ++i) s.Key(sim::key::kUp);
    } else {
      s.Key(sim::key::kHome);
      for (int i = 0; i < e.first; ++i) s.Key(sim::key::kDown);
    }
    s.Idle().Key(kEnter).Keys(e.second).Key(kEnter).Idle();
  }
  s.Keys(std::string("i") + c.number + "\r").Idle().Key(sim::key::kF10).Idle();
  for (uint16_t k : typed) s.Key(k);
  if (!typed.empty()) s.Idle();
  s.Snap();
}

std::string Output(const vt::Snapshot& s, int row) { return s.Text(40, row, 17); }
std::string Padded(const std::string& v) { return v + std::string(17 - v.size(), ' '); }
const int kRowAL = 8, kRowAH = 9, kRowFlags = 23;

TEST(DosConsole, PageShowsWhatTheConsoleCallsReturn) {
  const struct {
    vt::TypedCall call;
    std::vector<uint16_t> typed;
    const char *al, *ah, *flags;
    const char* echo;
  } cases[] = {
      {{"01h: a key with echo", "21", {{vt::kAH, "1"}}, false, false}, {kX}, "78h", "01h", "0202h", "x"},
      {{"07h: Ctrl-C a character", "21", {{vt::kAH, "7"}}, false, false}, {kCtrlC}, "03h", "07h", "0202h", ""},
      {{"08h: the first byte of F1", "21", {{vt::kAH, "8"}}, false, false}, {kF1}, "00h", "08h", "0202h", ""},
      {{"06h FFh: nothing waits", "21", {{vt::kAH, "6"}, {vt::kDL, "FF"}}, false, false}, {}, "00h", "06h", "0242h", ""},
      {{"0Bh: nothing waits", "21", {{vt::kAH, "B"}}, false, false}, {}, "00h", "0Bh", "0202h", ""},
      {{"0Ch 01h", "21", {{vt::kAH, "C"}, {vt::kAL, "1"}}, false, false}, {kA}, "61h", "0Ch", "0202h", "a"},
      {{"02h: DL written", "21", {{vt::kAH, "2"}, {vt::kDL, "41"}}, false, false}, {}, "41h", "02h", "0202h", "A"},
  };
  for (const auto& c : cases) {
    vt::Session s;
    TypeConsoleCall(s, c.call, c.typed);
    s.Key(sim::key::kEscape).Idle().Key(sim::key::kEscape);
    ASSERT_EQ(s.Run(), 0) << c.call.what;
    ASSERT_EQ(s.snaps().size(), 2u) << c.call.what;
    const vt::Snapshot& p = s.snap(1);
    EXPECT_EQ(vt::PageProblems(s.snap(0), p, false), "") << c.call.what << "\n" << p.Dump();
    EXPECT_EQ(Output(p, kRowAL), Padded(c.al)) << c.call.what << "\n" << p.Dump();
    EXPECT_EQ(Output(p, kRowAH), Padded(c.ah)) << c.call.what;
    EXPECT_EQ(Output(p, kRowFlags), Padded(c.flags)) << c.call.what;
    EXPECT_EQ(s.pc().standardOutput, c.echo) << c.call.what;
  }
}

// 0Ah on page P into 9000h:0000h; 08h with Ctrl-C ends VELKOR as a break.
TEST(DosConsole, PageReadsALineAndEndsAsABreakOnCtrlC) {
  vt::Session line;
  line.pc().Store8(0x90000, 8);
  TypeConsoleCall(line, {"0Ah", "21", {{vt::kAH, "A"}, {vt::kDS, "9000"}}, false, false}, {kA, kB, kEnter});
  line.Key(sim::key::kEscape).Idle().Key(sim::key::kEscape);
  ASSERT_EQ(line.Run(), 0);
  EXPECT_EQ(Output(line.snap(1), kRowAH), Padded("0Ah")) << line.snap(1).Dump();
  EXPECT_EQ(Output(line.snap(1), kRowFlags), Padded("0202h"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(line.pc().Raw(0x90000)), 5), "\x08\x02" "ab\r");
  EXPECT_EQ(line.pc().standardOutput, "ab\r");

  vt::Session brk;
  TypeConsoleCall(brk, {"08h", "21", {{vt::kAH, "8"}}, false, false}, {kCtrlC});
  EXPECT_EQ(brk.Run(), 255);
  const vt::Snapshot& f = brk.final();
  EXPECT_EQ(f.Trimmed(2), "  * * * * *   A C H T U N G   * * * * *") << f.Dump();
  EXPECT_EQ(f.Trimmed(10), "  Interner PCode: P");
  EXPECT_EQ(brk.pc().standardOutput, "^C\r\n");
}

}  // namespace
