// Every entry of the terminal's key-sequence table against the sequences
// the terminals' documentation gives (xterm's control sequences, rxvt, the
// Linux console, the VT220) and the PC key words the BIOS stores for those
// keys (enhanced keyboard, grey keys in the standard form: Home is 4700h).
// The expected table is written here from those documents, not from the
// table it checks: a wrong, missing or extra entry fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "platform/terminal/key_sequences.h"

namespace {

// The BIOS's words for a key alone, with Shift, with Ctrl, with Alt.
struct PcKey {
  uint16_t plain, shift, ctrl, alt;
};
const PcKey kUp = {0x4800, 0x4800, 0x8D00, 0x9800}, kDown = {0x5000, 0x5000, 0x9100, 0xA000},
            kRight = {0x4D00, 0x4D00, 0x7400, 0x9D00}, kLeft = {0x4B00, 0x4B00, 0x7300, 0x9B00},
            kHome = {0x4700, 0x4700, 0x7700, 0x9700}, kEnd = {0x4F00, 0x4F00, 0x7500, 0x9F00},
            kPageUp = {0x4900, 0x4900, 0x8400, 0x9900}, kPageDown = {0x5100, 0x5100, 0x7600, 0xA100},
            kInsert = {0x5200, 0x5200, 0x9200, 0xA200}, kDelete = {0x5300, 0x5300, 0x9300, 0xA300},
            kF1 = {0x3B00, 0x5400, 0x5E00, 0x6800}, kF2 = {0x3C00, 0x5500, 0x5F00, 0x6900},
            kF3 = {0x3D00, 0x5600, 0x6000, 0x6A00}, kF4 = {0x3E00, 0x5700, 0x6100, 0x6B00},
            kF5 = {0x3F00, 0x5800, 0x6200, 0x6C00}, kF6 = {0x4000, 0x5900, 0x6300, 0x6D00},
            kF7 = {0x4100, 0x5A00, 0x6400, 0x6E00}, kF8 = {0x4200, 0x5B00, 0x6500, 0x6F00},
            kF9 = {0x4300, 0x5C00, 0x6600, 0x7000}, kF10 = {0x4400, 0x5D00, 0x6700, 0x7100},
            kF11 = {0x8500, 0x8700, 0x8900, 0x8B00}, kF12 = {0x8600, 0x8800, 0x8A00, 0x8C00};

// xterm's modifier parameter 2 to 8 (Shift, Alt, Shift+Alt, Ctrl,
// Shift+Ctrl, Alt+Ctrl, all three) and the word the BIOS gives for it:
// Alt before Ctrl before Shift.
uint16_t WithParameter(const PcKey& k, int m) {
  switch (m) {
    case 2: return k.shift;
    case 5:
    case 6: return k.ctrl;
    default: return k.alt;  // 3, 4, 7, 8
  }
}

std::string Hex(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char b[8];
    std::snprintf(b, sizeof b, c >= 0x21 && c < 0x7F ? "%c" : "<%02X>", c);
    out += b;
  }
  return out;
}

std::map<std::string, uint16_t> Documented() {
  std::map<std::string, uint16_t> d;
  const std::string csi = "\033[", ss3 = "\033O";
  // xterm: the cursor keys, Home, End and F1 to F4 as CSI or SS3 with their
  // letter, CSI 1 ; m with it for the modifiers, and SS3 m with it (older
  // xterm, konsole). CSI R alone is the cursor position report.
  const struct {
    char final;
    PcKey key;
  } letters[] = {{'A', kUp}, {'B', kDown}, {'C', kRight}, {'D', kLeft}, {'H', kHome},
                 {'F', kEnd}, {'P', kF1},  {'Q', kF2},    {'R', kF3},   {'S', kF4}};
  for (const auto& l : letters) {
    if (l.final != 'R') d[csi + l.final] = l.key.plain;
    d[ss3 + l.final] = l.key.plain;
    for (int m = 2; m <= 8; ++m) {
      d[csi + "1;" + std::to_string(m) + l.final] = WithParameter(l.key, m);
      d[ss3 + std::to_string(m) + l.final] = WithParameter(l.key, m);
    }
  }
  // The VT220's editing keys and function keys as CSI n ~ (xterm, rxvt,
  // the Linux console): 1 Find (Home), 2 Insert, 3 Remove, 4 Select (End),
  // 5 Prev, 6 Next, rxvt's 7 Home and 8 End, 11 to 15 F1 to F5 (rxvt,
  // xterm's VT100 keys), 17 to 21 F6 to F10, 23 F11, 24 F12. xterm's
  // modifiers as ; m, rxvt's as the final: $ Shift, ^ Ctrl, @ Shift+Ctrl.
  const struct {
    int n;
    PcKey key;
  } tildes[] = {{1, kHome},  {2, kInsert}, {3, kDelete}, {4, kEnd},  {5, kPageUp}, {6, kPageDown},
                {7, kHome},  {8, kEnd},    {11, kF1},    {12, kF2},  {13, kF3},    {14, kF4},
                {15, kF5},   {17, kF6},    {18, kF7},    {19, kF8},  {20, kF9},    {21, kF10},
                {23, kF11},  {24, kF12}};
  for (const auto& t : tildes) {
    std::string n = csi + std::to_string(t.n);
    d[n + "~"] = t.key.plain;
    for (int m = 2; m <= 8; ++m) d[n + ";" + std::to_string(m) + "~"] = WithParameter(t.key, m);
    d[n + "$"] = t.key.shift;
    d[n + "^"] = t.key.ctrl;
    d[n + "@"] = t.key.ctrl;
  }
  // rxvt and the Linux console: Shift+F3 to Shift+F10 are F13 to F20.
  const struct {
    int n;
    PcKey key;
  } shifted[] = {{25, kF3}, {26, kF4}, {28, kF5}, {29, kF6}, {31, kF7}, {32, kF8}, {33, kF9}, {34, kF10}};
  for (const auto& t : shifted) {
    d[csi + std::to_string(t.n) + "~"] = t.key.shift;
    d[csi + std::to_string(t.n) + "^"] = t.key.ctrl;  // with Ctrl besides
  }
  // rxvt: Shift with the cursor keys as CSI a to d, Ctrl as SS3 a to d.
  d[csi + "a"] = kUp.shift;
  d[csi + "b"] = kDown.shift;
  d[csi + "c"] = kRight.shift;
  d[csi + "d"] = kLeft.shift;
  d[ss3 + "a"] = kUp.ctrl;
  d[ss3 + "b"] = kDown.ctrl;
  d[ss3 + "c"] = kRight.ctrl;
  d[ss3 + "d"] = kLeft.ctrl;
  // The Linux console's F1 to F5.
  d[csi + "[A"] = kF1.plain;
  d[csi + "[B"] = kF2.plain;
  d[csi + "[C"] = kF3.plain;
  d[csi + "[D"] = kF4.plain;
  d[csi + "[E"] = kF5.plain;
  d[csi + "Z"] = 0x0F00;  // back tab: Shift+Tab
  // The VT220's keypad in application mode, as the PC's keypad with Num
  // Lock: Enter, then * + , - . / and 0 to 9. The VT220's comma has no key
  // on the PC's keypad: the main keyboard's.
  d[ss3 + "M"] = 0x1C0D;
  const struct {
    char final;
    uint16_t word;
  } keypad[] = {{'j', 0x372A}, {'k', 0x4E2B}, {'l', 0x332C}, {'m', 0x4A2D}, {'n', 0x532E}, {'o', 0x352F},
                {'p', 0x5230}, {'q', 0x4F31}, {'r', 0x5032}, {'s', 0x5133}, {'t', 0x4B34}, {'u', 0x4C35},
                {'v', 0x4D36}, {'w', 0x4737}, {'x', 0x4838}, {'y', 0x4939}};
  for (const auto& k : keypad) d[ss3 + k.final] = k.word;
  return d;
}

TEST(KeySequences, EveryEntryGivesTheDocumentedKeyWord) {
  const std::map<std::string, uint16_t> documented = Documented();
  for (const term::KeySequence& s : term::KnownSequences()) {
    SCOPED_TRACE(Hex(s.bytes));
    auto d = documented.find(s.bytes);
    ASSERT_NE(d, documented.end()) << "a sequence no terminal documents";
    EXPECT_EQ(term::WordOf(s), d->second) << std::hex << "got " << term::WordOf(s) << ", documented " << d->second;
  }
}

TEST(KeySequences, EveryDocumentedSequenceIsThereOnce) {
  std::map<std::string, int> count;
  for (const term::KeySequence& s : term::KnownSequences()) ++count[s.bytes];
  for (const auto& d : Documented()) {
    SCOPED_TRACE(Hex(d.first));
    EXPECT_EQ(count[d.first], 1);
  }
}

// A few of the table's rows once more, as the terminals' manuals print
// them, so that the rules above cannot hide a slip in how they combine.
TEST(KeySequences, RowsAsTheManualsPrintThem) {
  const struct {
    const char* bytes;
    uint16_t word;
  } rows[] = {
      {"\033[14~", 0x3E00},   {"\033[11~", 0x3B00},   {"\033[24~", 0x8600},  {"\033O5A", 0x8D00},
      {"\033O2P", 0x5400},    {"\033O3S", 0x6B00},    {"\033[1;6D", 0x7300}, {"\033[5;3~", 0x9900},
      {"\033[23$", 0x8700},   {"\033[25~", 0x5600},   {"\033OM", 0x1C0D},    {"\033Ou", 0x4C35},
      {"\033[[E", 0x3F00},    {"\033Od", 0x7300},
  };
  std::map<std::string, uint16_t> table;
  for (const term::KeySequence& s : term::KnownSequences()) table[s.bytes] = term::WordOf(s);
  for (const auto& r : rows) {
    SCOPED_TRACE(Hex(r.bytes));
    ASSERT_EQ(table.count(r.bytes), 1u);
    EXPECT_EQ(table[r.bytes], r.word);
  }
}

}  // namespace
