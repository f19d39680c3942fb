// Page P reading diskette sectors in DOSBox with a diskette in drive 0: a
// read whose buffer would land in the BIOS data area or in VELKOR's own
// memory is refused (either one hangs the machine), while a read into free
// memory runs and its bytes show on page J.
#include <gtest/gtest.h>

#include <string>

#include "platform/simulated/keys.h"
#include "tests/dos/dosbox_session.h"
#include "tests/driver/interrupt_page.h"

namespace {

using sim::key::kEscape;

// A 1.44 MB image without a file system, its first sector marked.
std::string Diskette() {
  std::string image(1474560, '\0');
  const std::string mark = "VELKOR-SEKTOR-1!";
  for (size_t i = 0; i < 512; ++i) image[i] = mark[i % mark.size()];
  return image;
}

vt::DosboxSession& WithDiskette(vt::DosboxSession& s) {
  return s.AddFile("SEKTOR.IMA", Diskette()).Before("imgmount 0 C:\\SEKTOR.IMA -t floppy -fs none");
}

std::string VelkorPsp() {
  vt::DosboxSession s;
  WithDiskette(s);
  s.Keys("p").Idle().Keys("h").Idle();
  vt::TypeCall(s, {"get PSP", "21", {{vt::kAH, "51"}}, false, false});
  s.Key(kEscape).Idle().Key(kEscape);
  if (s.Run() != 0 || s.snaps().empty()) return "0";
  return s.snap(0).Text(40, 11, 2) + s.snap(0).Text(40, 10, 2);  // BH, BL
}

TEST(DosboxDiskRead, ReadsIntoMemoryInUseAreRefusedAndOthersRun) {
  std::string psp = VelkorPsp();
  ASSERT_NE(psp, "0");
  const vt::TypedCall calls[] = {
      {"three sectors from 0000h:0000h on", "13", {{vt::kAH, "2"}, {vt::kAL, "3"}, {vt::kCL, "1"}}, true, false},
      {"one sector over VELKOR's PSP", "13", {{vt::kAH, "2"}, {vt::kAL, "1"}, {vt::kCL, "1"}, {vt::kES, "PSP"}},
       true, false},
      {"one sector into free memory at 9000h:0000h", "13",
       {{vt::kAH, "2"}, {vt::kAL, "1"}, {vt::kCL, "1"}, {vt::kES, "9000"}}, false, false},
  };
  vt::DosboxSession s;
  WithDiskette(s).TimeLimit(90);
  s.Keys("p").Idle().Keys("h").Idle().Snap();
  for (const vt::TypedCall& c : calls) vt::TypeCall(s, c, psp);
  s.Key(kEscape).Idle().Keys("j").Idle().Keys("s9000\r").Idle().Snap();
  s.Key(kEscape).Idle().Key(kEscape);
  ASSERT_EQ(s.Run(), 0) << s.final().Dump();
  ASSERT_EQ(s.snaps().size(), 5u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(vt::PageProblems(s.snap(0), s.snap(i + 1), calls[i].refused), "") << calls[i].what;
  // The read into free memory came back without an error (AH 00h, no carry).
  EXPECT_EQ(s.snap(3).Text(40, 9, 3), "00h") << s.snap(3).Dump();
  EXPECT_EQ(s.snap(3).Text(43, 23, 1), "2") << s.snap(3).Dump();  // Flags ...2h: carry clear
  const vt::Snapshot& dump = s.snap(4);
  EXPECT_EQ(dump.Text(62, 8, 16), "VELKOR-SEKTOR-1!") << dump.Dump();
  EXPECT_EQ(dump.Text(62, 23, 16), "VELKOR-SEKTOR-1!");
  EXPECT_TRUE(s.ChangedVectors().empty());
}

}  // namespace
