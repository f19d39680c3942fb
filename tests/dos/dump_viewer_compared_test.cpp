// Page J typed at carelessly, in DOSBox and on the simulated DOSBox profile:
// the address line, the row labels, the frame, the key help and the cursor
// must come out the same on both machines after every key, at the ends of
// memory and with every kind of key inside the fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/simulated/keys.h"
#include "tests/dos/dosbox_session.h"
#include "tests/driver/session.h"

namespace {

using namespace sim::key;

// A walk: keys, with a snapshot at each 0 (after the program has idled).
struct Walk {
  const char* name;
  std::vector<uint16_t> keys;
};

uint16_t C(char ch) { return sim::KeyForChar(static_cast<uint8_t>(ch)); }

const uint16_t kSnap = 0;

std::vector<Walk> Walks() {
  return {
      {"wraps at both ends of memory",
       {C('j'), kSnap, kUp, kSnap, kDown, kSnap, kPageUp, kSnap, kPageDown, kSnap, kHome, kSnap, kEnd,
        kSnap, C('a'), C('F'), C('F'), C('F'), C('F'), C('F'), C('F'), kEnter, kSnap, kDown, kSnap,
        kPageDown, kSnap, kEnd, kSnap}},
      {"a segment no multiple of 1000h beyond 1 MB",
       {C('j'), C('s'), C('f'), C('f'), C('f'), C('f'), kEnter, C('o'), C('f'), C('f'), C('f'), C('f'),
        kEnter, kSnap, C('a'), kSnap, kEnter, kSnap, kHome, kSnap, kPageUp, kSnap}},
      {"control, function and editing keys inside the fields",
       {C('j'), C('S'), kInsert, C('1'), kTab, kF1, kF10, kF12, kCtrlLeft, kDelete, kSnap, kBackspace,
        C('\x01'), C('\x06'), C('\x14'), C('\x07'), C('\x13'), C('\x04'), kSnap, kEnter, kSnap, C('O'),
        kEnd, kRight, kRight, 0x84, 0x94, 0x81, 0xE1, C('g'), C('z'), C('e'), kSnap, kEnter, kSnap,
        C('A'), C('\x1a'), kSnap, C('b'), C('8'), kEnter, kSnap}},
      {"accented letters, which DOSBox's DOS hands back as they are",
       {0x83, kSnap, 0xA0, kSnap, C('j'), C('s'), 0x83, 0x85, kEnter, kSnap}},
      {"keys the page ignores, and Escape inside a field",
       {C('j'), kLeft, kRight, kInsert, kDelete, kTab, kBackspace, kEnter, kF1, C('x'), C('9'), 0x84,
        kSnap, C('o'), C('1'), C('2'), kEscape, kSnap}},
  };
}

template <class Script>
void Play(Script& s, const Walk& w) {
  for (uint16_t k : w.keys) {
    if (k == kSnap) s.Idle().Snap();
    else s.Key(k);
  }
}

// The cells that do not show memory itself.
std::string Furniture(const vt::Snapshot& s) {
  std::string out;
  // Back in the menu, row 4 is the clock line, which follows each machine's clock.
  bool menu = s.Text(5, 13, 5) == "< J >";
  for (int row : {4, 5, 6, 7, 24, 25}) out += (menu && row == 4 ? "clock" : s.Row(row)) + "\n";
  for (int row = 8; row <= 23; ++row) out += s.Text(1, row, 10) + "|" + s.Text(59, row, 3) + "|" + s.Text(78, row, 3) + "\n";
  for (int row = 4; row <= 25; ++row)
    for (int c = 1; c <= 80; ++c)
      if ((row < 8 || row > 23 || c <= 10) && !(menu && row == 4)) out += static_cast<char>('A' + s.Attr(c, row) % 26);
  out += "\ncursor " + std::to_string(s.cursorColumn) + "," + std::to_string(s.cursorRow) +
         (s.CursorHidden() ? " hidden" : " shown");
  return out;
}

TEST(DumpViewerCompared, CarelessKeysGiveTheSameScreensInDosboxAndOnTheSimulatedPc) {
  std::vector<Walk> walks = Walks();
  vt::DosboxSession dosbox;
  dosbox.AsStartedPlain();
  for (size_t i = 0; i < walks.size(); ++i) {
    if (i) dosbox.NextRun();
    Play(dosbox, walks[i]);
  }
  dosbox.Run();
  for (size_t i = 0; i < walks.size(); ++i) {
    vt::Session simulated("dosbox");
    Play(simulated, walks[i]);
    simulated.Run();
    const vt::DosRun& run = dosbox.run(i);
    ASSERT_EQ(run.snaps.size(), simulated.snaps().size()) << walks[i].name;
    for (size_t k = 0; k < run.snaps.size(); ++k)
      EXPECT_EQ(Furniture(run.snaps[k]), Furniture(simulated.snap(k)))
          << walks[i].name << ", snapshot " << k << "\nDOSBox:\n" << run.snaps[k].Dump()
          << "simulated:\n" << simulated.snap(k).Dump();
  }
}

}  // namespace
