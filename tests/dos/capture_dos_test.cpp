// VELKOR.EXE /S in DOSBox: the capture of a real DOS's PC, its head, and
// the ends it must come to: a device as standard output, a disk that
// fills up; and an append.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "platform/simulated/capture.h"
#include "tests/dos/dos_output.h"
#include "tests/dos/dosbox_session.h"

namespace {

int Shell(const std::string& command) { return std::system(command.c_str()); }

TEST(CaptureOnDos, WritesACaptureOfThePcWithItsHeadAndEndsWithCodeZero) {
  vt::DosboxSession s;
  EXPECT_EQ(s.Run("/S > CAP.VKS"), 0);
  std::string cap = s.File("CAP.VKS");
  sim::Capture c;
  std::string error;
  ASSERT_TRUE(sim::DecodeCapture(cap, c, error)) << error;
  // A real PC names itself by its model byte, BIOS date and DOS.
  EXPECT_EQ(c.machine, "Aufgezeichneter PC: Modell FCh, BIOS vom 01/01/92");
  EXPECT_EQ(c.detail, "                DOS 5.00");
  EXPECT_EQ(c.profile, "");
  EXPECT_EQ(c.version, "2.02");
  EXPECT_EQ(c.processor.cls, kCpuCpuid) << "DOSBox's 486 answers CPUID";
  EXPECT_NE(c.scratch.segment, 0x0060) << "VELKOR.EXE's own buffer";
  EXPECT_GT(c.scratch.segment, c.program) << "the buffer in the program's block";
  // The program's PSP, as the captured RAM holds it: INT 20h at its start.
  ASSERT_FALSE(c.memory.empty());
  EXPECT_EQ(c.memory[0].bytes.substr(c.program * 16u, 2), "\xCD\x20") << std::hex << c.program;
  // RAM, video memory, the VGA's ROM and the BIOS, nothing else of the
  // adapter area but what the pages read there.
  bool ram = false, video = false, vgaRom = false, bios = false;
  for (const sim::MemoryWrite& m : c.memory) {
    ram = ram || (m.address == 0 && m.bytes.size() == 640 * 1024);
    video = video || (m.address == 0xB0000 && m.bytes.size() == 0x10000);
    vgaRom = vgaRom || (m.address == 0xC0000 && m.bytes[0] == '\x55' && m.bytes[1] == '\xAA');
    bios = bios || (m.address == 0xF0000 && m.bytes.size() == 0x10000);
  }
  EXPECT_TRUE(ram && video && vgaRom && bios);
  EXPECT_GT(c.calls.size(), 100u);
  EXPECT_GT(c.ports.size(), 10u);
  EXPECT_LT(cap.size(), 1474560u) << "on a 1.44 MB diskette";
}

TEST(CaptureOnDos, StandardOutputThatIsADeviceIsRefusedWithCodeOne) {
  for (const char* params : {"/S", "/S > NUL"}) {
    vt::DosboxSession s;
    EXPECT_EQ(s.Run(params), 1) << params;
  }
}

TEST(CaptureOnDos, TheMessageOfTheRefusalIsOnTheScreenAndNothingElse) {
  vt::DosboxSession s;
  EXPECT_EQ(s.Run("/S"), 1);
  const vt::Snapshot& f = s.final();
  int found = 0;
  for (int row = 1; row <= 25; ++row)
    if (f.Trimmed(row) == "VELKOR: Eine Aufzeichnung geh\xC3\xB6rt in eine Datei, etwa VELKOR /S > PC.VKS") ++found;
  EXPECT_EQ(found, 1) << f.Dump();
  EXPECT_EQ(f.Trimmed(1).find("VELKOR V"), std::string::npos) << "no screen of VELKOR's";
}

// VELKOR /S >> FILE appends: the old lines stay, the capture follows them.
TEST(CaptureOnDos, AnAppendLeavesWhatTheFileHeld) {
  const std::string before = "Notizen zum PC\r\n";
  vt::DosboxSession s;
  s.AddFile("PC.VKS", before);
  EXPECT_EQ(s.Run("/S >> PC.VKS"), 0);
  std::string file = s.File("PC.VKS");
  ASSERT_GT(file.size(), before.size());
  EXPECT_EQ(file.substr(0, before.size()), before);
  sim::Capture c;
  std::string error;
  EXPECT_TRUE(sim::DecodeCapture(file.substr(before.size()), c, error)) << error;
}

// DOS takes fewer bytes than asked, without an error, where the disk is
// full: code 1, and what is there is no capture. A 160 KB diskette holds
// 313 sectors for data, less than a capture of DOSBox needs.
TEST(CaptureOnDos, ADiskThatFillsUpEndsWithCodeOne) {
  char dir[] = "/tmp/velkor-small-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string image = std::string(dir) + "/SMALL.IMA";
  ASSERT_EQ(Shell("mformat -C -f 160 -i " + image + " ::"), 0) << "mtools (scripts/setup.sh installs it)";
  vt::DosboxSession s;
  s.AddFile("SMALL.IMA", vt::ReadHostFile(image)).Before("imgmount a C:\\SMALL.IMA -t floppy");
  s.After("copy A:\\CAP.VKS C:\\PART.VKS");
  EXPECT_EQ(s.Run("/S > A:\\CAP.VKS"), 1);
  std::string part = s.File("PART.VKS");
  EXPECT_GT(part.size(), 100000u) << "the diskette filled";
  sim::Capture c;
  std::string error;
  EXPECT_FALSE(sim::DecodeCapture(part, c, error));
  Shell(std::string("rm -rf ") + dir);
}

}  // namespace
