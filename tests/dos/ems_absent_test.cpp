// Page I in DOSBox with its expanded memory manager switched off: DOSBox then
// points interrupt 67h at its BIOS's bare IRET, which is no manager, so the
// EMS rows read as on a machine without one. With the manager on, they show
// what it answers.
#include <gtest/gtest.h>

#include <string>

#include "platform/simulated/keys.h"
#include "tests/dos/dosbox_session.h"

namespace {

TEST(DosboxEms, AVectorWithoutTheManagerIsNoManager) {
  for (bool ems : {false, true}) {
    SCOPED_TRACE(ems ? "ems=true" : "ems=false");
    vt::DosboxSession s;
    s.Setting("dos", "ems", ems ? "true" : "false");
    s.Keys("i").Idle(2).Snap().Key(sim::key::kEscape).Idle().Key(sim::key::kEscape);
    ASSERT_EQ(s.Run(), 0);
    const vt::Snapshot& p = s.snap(0);
    // Table rows 6 to 8 stand on screen rows 14 to 16.
    ASSERT_EQ(p.Text(5, 14, 16), "Expanded Memory:") << p.Dump();
    for (int row = 14; row <= 16; ++row) {
      std::string result = p.Text(35, row, 21);
      if (ems) {
        EXPECT_NE(result, "(nicht ermittelbar)  ") << row << "\n" << p.Dump();
      } else {
        EXPECT_EQ(result, "(nicht ermittelbar)  ") << row << "\n" << p.Dump();
      }
    }
    if (ems) {
      EXPECT_NE(p.Text(35, 14, 21), "     0 Kilobyte      ");
    }
  }
}

}  // namespace
