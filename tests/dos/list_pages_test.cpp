// Pages S, T and U in DOSBox 0.74, against DOS's chains as the DOS helper
// walks them in the same run while VELKOR.EXE shows the page.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/simulated/keys.h"
#include "tests/dos/dosbox_session.h"
#include "tests/driver/result_table.h"
#include "tests/driver/session.h"

namespace {

using vt::LabelAt;
using vt::ResultAt;
using vt::SourceAt;

std::string Hex(unsigned v) {
  char t[8];
  std::snprintf(t, sizeof t, "%04Xh", v);
  return t;
}

// The paragraphs DOS gives VELKOR.EXE: its PSP, its load image in the whole
// 512-byte pages its MZ header counts (DOSBox does not take the last page's
// byte count off), and the header's extra paragraphs (.bss and the stack),
// its least and its most alike.
unsigned VelkorParagraphs() {
  std::ifstream in(VELKOR_EXE, std::ios::binary);
  std::string exe((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto word = [&exe](size_t at) { return static_cast<unsigned>(static_cast<uint8_t>(exe[at]) | static_cast<uint8_t>(exe[at + 1]) << 8); };
  EXPECT_EQ(word(10), word(12));
  return 16 + word(4) * 32 - word(8) + word(10);
}

// With upper memory: DOS's blocks, the helper's own, VELKOR's environment
// and program block, the free rest, and the upper chain behind 9FFFh.
TEST(DosboxListPages, MemoryBlocksAreTheChainAsDosKeepsIt) {
  vt::DosboxSession s;
  s.Setting("dos", "umb", "true");
  s.Keys("s").Idle().Chains().Snap().Key(sim::key::kEscape).Idle().Key(sim::key::kEscape);
  ASSERT_EQ(s.Run("/X"), 0);
  const vt::Snapshot& p = s.snap(0);
  const vtdos::ResultHeader& r = s.result();
  ASSERT_GE(r.blocks, 5) << p.Dump();
  ASSERT_LE(r.blocks, 14) << p.Dump();
  int velkor = 0, upper = 0;
  for (int i = 0; i < r.blocks; ++i) {
    const vtdos::ChainBlock& b = r.block[i];
    int row = i + 1;
    std::string label = LabelAt(p, row);
    EXPECT_EQ(label.substr(0, 7), Hex(b.segment) + "  ") << row << "\n" << p.Dump();
    char size[16];
    std::snprintf(size, sizeof size, "%7u Byte", b.size * 16u);
    EXPECT_EQ(ResultAt(p, row), size) << row;
    std::string kind = SourceAt(p, row);
    if (b.owner == 0) EXPECT_EQ(label.substr(7), "frei") << row;
    if (b.owner == 8) EXPECT_EQ(label.substr(7), "DOS") << row;
    // VELKOR's own block: its PSP follows the header, at the size it keeps.
    if (label.substr(7) == "VELKOR" && kind == "Programm") {
      ++velkor;
      EXPECT_EQ(b.owner, b.segment + 1);
      EXPECT_EQ(b.size, VelkorParagraphs()) << row;
    }
    if (kind.find("(UMB)") != std::string::npos) {
      ++upper;
      EXPECT_GE(b.segment, 0x9FFF) << row;
    }
  }
  EXPECT_EQ(velkor, 1) << p.Dump();
  EXPECT_GE(upper, 2) << p.Dump();  // the link block and a free one
  EXPECT_EQ(LabelAt(p, r.blocks + 1), "");
  EXPECT_EQ(LabelAt(p, 15), "Zeilen 1-" + std::to_string(r.blocks) + " von " + std::to_string(r.blocks));
}

TEST(DosboxListPages, DrivesShowTheMountedFolderZAndASecondFolder) {
  std::string folder = (std::filesystem::temp_directory_path() / "velkor-drive-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  vt::DosboxSession s;
  s.Before("mount d \"" + folder + "\"");
  s.Keys("t").Idle().Snap().Key(sim::key::kEscape).Idle().Key(sim::key::kEscape);
  int code = s.Run("/X");
  std::filesystem::remove_all(folder);
  ASSERT_EQ(code, 0);
  const vt::Snapshot& p = s.snap(0);
  EXPECT_EQ(LabelAt(p, 1), "C:  Festplatte") << p.Dump();
  EXPECT_EQ(LabelAt(p, 2), "D:  Festplatte");
  EXPECT_EQ(LabelAt(p, 3), "Z:  Festplatte");
  // DOSBox tells every folder the same size; the simulated DOSBox tells C: so.
  vt::Session simulated("dosbox");
  simulated.Keys("t").Idle().Snap();
  simulated.Run({"/X"});
  EXPECT_EQ(p.Row(9), simulated.snap(0).Row(9)) << simulated.snap(0).Dump();
  EXPECT_EQ(p.Row(10).substr(8), simulated.snap(0).Row(9).substr(8));
  EXPECT_NE(ResultAt(p, 3).find(" Kilobyte"), std::string::npos);
  // No BIOS disk: folders are no images.
  EXPECT_EQ(LabelAt(p, 4), "BIOS-Festplatten: keine");
  EXPECT_EQ(ResultAt(p, 15), "Laufwerke: 3");
}

// A drive that is not ready: DOS's critical error for its free space meets
// VELKOR's handler, which answers "Fail"; no "Abort, Retry" of DOS's own.
TEST(DosboxListPages, ADriveNotReadySaysSo) {
  std::string folder = (std::filesystem::temp_directory_path() / "velkor-drive-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  vt::DosboxSession s;
  s.Before("mount d \"" + folder + "\"").NotReadyDrive('D');
  s.Keys("t").Idle().Snap().Key(sim::key::kEscape).Idle().Key(sim::key::kEscape);
  int code = s.Run("/X");
  std::filesystem::remove_all(folder);
  ASSERT_EQ(code, 0);
  const vt::Snapshot& p = s.snap(0);
  EXPECT_EQ(LabelAt(p, 2), "D:  Festplatte") << p.Dump();
  EXPECT_EQ(ResultAt(p, 2), "nicht bereit");
  EXPECT_EQ(SourceAt(p, 2), "");
  EXPECT_NE(ResultAt(p, 1).find(" Kilobyte"), std::string::npos);  // C: as it is
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(p.Row(row).find("Abort"), std::string::npos) << p.Dump();
}

TEST(DosboxListPages, DeviceDriversAreTheChainAsDosKeepsIt) {
  vt::DosboxSession s;
  s.Keys("u").Idle().Chains().Snap().Key(sim::key::kEscape).Idle().Key(sim::key::kEscape);
  ASSERT_EQ(s.Run("/X"), 0);
  const vt::Snapshot& p = s.snap(0);
  const vtdos::ResultHeader& r = s.result();
  // DOSBox 0.74 links NUL and CON only; its EMS driver's header stands at
  // interrupt 67h's segment, outside the chain.
  ASSERT_EQ(r.devices, 2) << p.Dump();
  for (int i = 0; i < r.devices; ++i) {
    const vtdos::ChainDevice& d = r.device[i];
    std::string name(reinterpret_cast<const char*>(d.name), 8);
    name = vt::TrimRight(name);
    char label[32];
    std::snprintf(label, sizeof label, "%-15s%04Xh", name.c_str(), d.attribute);
    EXPECT_EQ(LabelAt(p, i + 1), label) << p.Dump();
    EXPECT_EQ(ResultAt(p, i + 1), Hex(d.segment) + ":" + Hex(d.offset));
    EXPECT_EQ(SourceAt(p, i + 1), "DOS");
  }
  EXPECT_EQ(LabelAt(p, 1).substr(0, 3), "NUL");
  EXPECT_EQ(LabelAt(p, 2).substr(0, 3), "CON");
  EXPECT_EQ(LabelAt(p, 3), "");
  EXPECT_EQ(ResultAt(p, 15), "Treiber: 2");
}

}  // namespace
