// Page A's count of hard disks in DOSBox with a diskette drive and a CD-ROM
// drive beside C:. DOS answers the "is the medium removable" call for a
// CD-ROM (a redirected drive) with an error, whose code 1 must not count as
// "fixed".
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/simulated/keys.h"
#include "tests/dos/dosbox_session.h"

namespace {

TEST(DosboxDriveCount, ACdRomDriveIsNoHardDisk) {
  std::string pattern = (std::filesystem::temp_directory_path() / "velkor-cdrom-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  vt::DosboxSession s;
  s.Before("mount a \"" + pattern + "\" -t floppy").Before("mount d \"" + pattern + "\" -t cdrom");
  s.Keys("l").Idle(2).Snap().Key(sim::key::kEscape).Idle();
  s.Keys("a").Idle(2).Snap().Key(sim::key::kEscape).Idle().Key(sim::key::kEscape);
  int code = s.Run();
  std::filesystem::remove_all(pattern);
  ASSERT_EQ(code, 0);
  // The CD-ROM extensions are there, so D: is the CD-ROM drive.
  const vt::Snapshot& l = s.snap(0);
  ASSERT_EQ(l.Text(5, 21, 15), "CD-ROM Treiber:") << l.Dump();
  EXPECT_EQ(l.Text(35, 21, 21), "aktiv                ");
  const vt::Snapshot& a = s.snap(1);
  ASSERT_EQ(a.Text(5, 21, 19), "Anzahl Festplatten:") << a.Dump();
  EXPECT_EQ(a.Text(35, 21, 21), "1                    ") << a.Dump();
}

}  // namespace
