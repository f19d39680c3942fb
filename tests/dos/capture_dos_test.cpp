// VELKOR.EXE /S in DOSBox: the capture of a real DOS's PC, its head, and
// the ends it must come to: a device as standard output, a disk that
// fills up.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/simulated/capture.h"
#include "tests/dos/dosbox_session.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Exe() { return ReadFile(std::string(BUILD_DIR) + "/VELKOR.EXE"); }

std::string Find(const std::vector<std::pair<std::string, std::string>>& files, const std::string& name) {
  for (const auto& f : files)
    if (f.first == name) return f.second;
  return std::string();
}

// The exit code as the batch file tells it, into C:\name (appended: the
// shell opens the file of an IF that does not hold too).
std::string ExitCodeInto(const std::string& name) {
  std::string s;
  for (int code : {255, 1, 0})
    s += "if errorlevel " + std::to_string(code) + " if not errorlevel " + std::to_string(code + 1) + " echo " +
         std::to_string(code) + " >> C:\\" + name + "\n";
  return s;
}

std::string Trimmed(const std::string& s) {
  size_t end = s.find_last_not_of(" \r\n");
  return end == std::string::npos ? "" : s.substr(0, end + 1);
}

// A 160 KB diskette (FAT12, one side), empty: 313 sectors for data, less
// than a capture of DOSBox needs.
std::string SmallDiskette() {
  std::string d(160 * 1024, '\0');
  const unsigned char boot[] = {0xEB, 0x3C, 0x90, 'V', 'E', 'L', 'K', 'O', 'R', ' ', ' ', 0x00, 0x02, 0x01, 0x01,
                                0x00, 0x02, 0x40, 0x00, 0x40, 0x01, 0xFE, 0x01, 0x00, 0x08, 0x00, 0x01, 0x00};
  d.replace(0, sizeof boot, reinterpret_cast<const char*>(boot), sizeof boot);
  d[510] = '\x55';
  d[511] = '\xAA';
  for (size_t fat : {512u, 1024u}) {
    d[fat] = '\xFE';
    d[fat + 1] = '\xFF';
    d[fat + 2] = '\xFF';
  }
  return d;
}

TEST(CaptureOnDos, WritesACaptureOfThePcWithItsHeadAndEndsWithCodeZero) {
  auto files = vt::RunDosCommands({{"VELKOR.EXE", Exe()}}, "VELKOR /S > CAP.VKS\n" + ExitCodeInto("RC.TXT"));
  EXPECT_EQ(Trimmed(Find(files, "RC.TXT")), "0");
  std::string cap = Find(files, "CAP.VKS");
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
  auto files = vt::RunDosCommands({{"VELKOR.EXE", Exe()}}, "VELKOR /S\n" + ExitCodeInto("SCREEN.TXT") +
                                                               "VELKOR /S > NUL\n" + ExitCodeInto("TONUL.TXT"));
  EXPECT_EQ(Trimmed(Find(files, "SCREEN.TXT")), "1");
  EXPECT_EQ(Trimmed(Find(files, "TONUL.TXT")), "1");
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
  auto files = vt::RunDosCommands({{"VELKOR.EXE", Exe()}, {"PC.VKS", before}}, "VELKOR /S >> PC.VKS\n");
  std::string file = Find(files, "PC.VKS");
  ASSERT_GT(file.size(), before.size());
  EXPECT_EQ(file.substr(0, before.size()), before);
  sim::Capture c;
  std::string error;
  EXPECT_TRUE(sim::DecodeCapture(file.substr(before.size()), c, error)) << error;
}

// DOS takes fewer bytes than asked, without an error, where the disk is
// full: code 1, and what is there is no capture.
TEST(CaptureOnDos, ADiskThatFillsUpEndsWithCodeOne) {
  auto files = vt::RunDosCommands({{"VELKOR.EXE", Exe()}, {"SMALL.IMA", SmallDiskette()}},
                                  "imgmount a C:\\SMALL.IMA -t floppy\n"
                                  "VELKOR /S > A:\\CAP.VKS\n" +
                                      ExitCodeInto("RC.TXT") + "copy A:\\CAP.VKS C:\\PART.VKS\n");
  EXPECT_EQ(Trimmed(Find(files, "RC.TXT")), "1");
  std::string part = Find(files, "PART.VKS");
  EXPECT_GT(part.size(), 100000u) << "the diskette filled";
  sim::Capture c;
  std::string error;
  EXPECT_FALSE(sim::DecodeCapture(part, c, error));
}

}  // namespace
