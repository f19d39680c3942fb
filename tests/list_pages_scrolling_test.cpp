// The scrolling keys on pages T and U (page S's own test walks them too):
// every key on a list longer than a view, the row that says which rows are
// shown, and the keys of the other pages left as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/simulated/pc.h"
#include "tests/driver/result_table.h"
#include "tests/driver/session.h"

namespace {

using namespace sim::key;

struct Step {
  uint16_t key;
  int first;  // the entry in row 1, 1 on
};

// Keys from the first view of a list of 15 to 24 entries.
std::vector<Step> Walk(int entries) {
  int last = entries - 13;
  return {{0, 1},          {kDown, 2},      {kUp, 1},        {kUp, 1},  {kPageDown, std::min(15, last)},
          {kEnd, last},    {kDown, last},   {kPageUp, std::max(1, last - 14)},
          {kHome, 1},      {kPageUp, 1},    {kEnd, last}};
}

void ExpectWalk(const char* page, const sim::Profile& profile, int entries, const std::vector<std::string>& labels) {
  std::vector<Step> steps = Walk(entries);
  vt::Session s(profile);
  s.Keys(page).Idle();
  for (const Step& st : steps) {
    if (st.key) s.Key(st.key);
    s.Idle().Snap();
  }
  s.Run({"/X"});
  for (size_t i = 0; i < steps.size(); ++i) {
    const vt::Snapshot& p = s.snap(i);
    int first = steps[i].first;
    for (int row = 1; row <= 14; ++row)
      EXPECT_EQ(vt::LabelAt(p, row), labels[first + row - 2]) << page << " step " << i << " row " << row << "\n" << p.Dump();
    EXPECT_EQ(vt::LabelAt(p, 15), "Zeilen " + std::to_string(first) + "-" + std::to_string(first + 13) + " von " +
                                      std::to_string(entries))
        << page << " step " << i;
  }
}

TEST(ListPagesScrolling, DriversPageMovesByEntryViewAndEnd) {
  std::vector<std::string> labels = {"NUL            8004h", "EMMXXXX0       C000h", "XMSXXXX0       A000h",
                                     "CON            8013h", "AUX            8000h", "PRN            A0C0h",
                                     "CLOCK$         8008h", "Block, 4 Einh. 0842h", "COM1           8000h",
                                     "LPT1           A0C0h", "LPT2           A0C0h", "LPT3           A0C0h",
                                     "COM2           8000h", "COM3           8000h", "COM4           8000h"};
  ExpectWalk("u", *sim::FindProfile("vga-at"), 15, labels);
}

TEST(ListPagesScrolling, DrivesPageMovesByEntryViewAndEnd) {
  // Twenty drive letters, then the BIOS's disks: 22 rows.
  sim::Profile p = *sim::FindProfile("vga-at");
  p.dosSettings.drives = "rr" + std::string(18, 'f');
  p.dosSettings.lastDrive = 20;
  std::vector<std::string> labels = {"A:  Diskette", "B:  Diskette"};
  for (int i = 2; i < 20; ++i) labels.push_back(std::string(1, static_cast<char>('A' + i)) + ":  Festplatte");
  labels.push_back("BIOS-Festplatten:");
  labels.push_back("Platte 80h");
  for (std::string& l : labels)
    if (l == "Platte 80h") l = "  Platte 80h";
  ExpectWalk("t", p, 22, labels);
}

TEST(ListPagesScrolling, OnOtherPagesTheCursorKeysMoveWhatTheyMovedBefore) {
  // Page G's bit cursor after a list page was open, as without it: the
  // list's length is no longer counted.
  auto pageG = [](bool listFirst, bool left) {
    vt::Session s("vga-at");
    if (listFirst) s.Keys("u").Idle().Key(kEnd).Idle().Key(kEscape).Idle();
    s.Keys("g").Idle();
    if (left) s.Key(kLeft).Idle();
    s.Snap();
    s.Run({"/X"});
    std::string rows;
    for (int row = 9; row <= 23; ++row) rows += s.snap(0).Row(row) + "\n";
    return rows;
  };
  std::string moved = pageG(true, true);
  EXPECT_EQ(moved, pageG(false, true));
  EXPECT_NE(moved, pageG(false, false)) << moved;
}

}  // namespace
