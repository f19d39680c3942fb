// The unpacker of a packed program, run by DOS in DOSBox (UNPCHECK.EXE):
// what it leaves from the load segment on must be the flat image, byte for
// byte, and the program must get the registers DOS gave. VELKOR.EXE, and
// images that mz_writer packs here: one that packs worse than it is (the
// memory then grows for unpacking in place), one past 64 KB with long runs
// and far matches (the output pointer normalized), and the smallest.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/dos/layout.h"
#include "tests/dos/dos_output.h"
#include "tests/dos/dosbox_session.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) { return vt::ReadHostFile(p.string()); }

unsigned Word(const std::string& b, size_t at) {
  return static_cast<unsigned>(uint8_t(b.at(at)) | uint8_t(b.at(at + 1)) << 8);
}

void PutWord(std::string& b, size_t at, unsigned v) {
  b[at] = static_cast<char>(v);
  b[at + 1] = static_cast<char>(v >> 8);
}

// A flat image with its layout record: code paragraphs, then the data.
std::string Image(unsigned codeParas, unsigned dataImage, unsigned dataMemory) {
  std::string b(codeParas * 16 + dataImage, '\0');
  b.replace(0, 4, LAYOUT_MAGIC);
  PutWord(b, LAYOUT_CODE_PARAS, codeParas);
  PutWord(b, LAYOUT_DATA_IMAGE, dataImage);
  PutWord(b, LAYOUT_STACK_TOP, dataMemory);
  PutWord(b, LAYOUT_ENTRY, 16);
  PutWord(b, LAYOUT_BSS_END, dataImage);
  PutWord(b, LAYOUT_TOO_OLD, 16);
  PutWord(b, LAYOUT_TEXT2, codeParas);
  return b;
}

uint32_t seed = 12345;
char Random() {
  seed ^= seed << 13;
  seed ^= seed >> 17;
  seed ^= seed << 5;
  return static_cast<char>(seed);
}

std::string Incompressible() {
  std::string b = Image(0xA00, 14000, 16000);
  for (size_t i = LAYOUT_SIZE; i < b.size(); ++i) b[i] = Random();
  return b;
}

std::string PastOneSegment() {
  std::string b = Image(0xFFF, 40000, 50000);
  size_t at = LAYOUT_SIZE;
  for (; at < 30000; ++at) b[at] = Random();
  at += 20000;  // zeros, longer than a match can be
  for (; at < 62000; ++at) b[at] = b[at - 32768];  // as far back as a match reaches
  for (; at < 70000; ++at) b[at] = Random();
  for (; at < b.size(); ++at) b[at] = "ABCABD"[at % 6];
  return b;
}

std::string Smallest() {
  std::string b = Image(2, 2, 2);
  b[32] = 'x';
  b[33] = 'y';
  return b;
}

// mz_writer --pack on an image: its exit status, the EXE, what it said.
struct Writer {
  int status;
  std::string exe, errors;
};
Writer Pack(const std::string& image) {
  fs::path dir = fs::temp_directory_path() / ("velkor-unpack-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "image.bin", std::ios::binary) << image;
  std::string command = std::string(MZ_WRITER) + " --pack " + UNPACK_BIN + " " + (dir / "image.bin").string() +
                        " " + (dir / "image.exe").string() + " 2> " + (dir / "errors.txt").string();
  Writer w{std::system(command.c_str()), ReadAll(dir / "image.exe"), ReadAll(dir / "errors.txt")};
  fs::remove_all(dir);
  return w;
}

std::string Packed(const std::string& image) {
  Writer w = Pack(image);
  EXPECT_EQ(w.status, 0) << w.errors;
  return w.exe;
}

std::map<std::string, unsigned long> Result(const std::string& text) {
  std::map<std::string, unsigned long> r;
  size_t at = 0;
  while (at < text.size()) {
    size_t eq = text.find('=', at), end = text.find("\r\n", at);
    if (eq == std::string::npos || end == std::string::npos || eq > end) break;
    r[text.substr(at, eq - at)] = std::strtoul(text.substr(eq + 1, end - eq - 1).c_str(), nullptr, 10);
    at = end + 2;
  }
  return r;
}

struct Case {
  const char* name;
  std::string (*image)();
  bool memoryGrows;  // unpacking in place needs more than the program
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string Velkor() { return ReadAll(VELKOR_BIN); }

const Case kCases[] = {
    {"Velkor", Velkor, false},
    {"Incompressible", Incompressible, true},
    {"PastOneSegment", PastOneSegment, false},
    {"Smallest", Smallest, true},
};

class DosboxUnpack : public testing::TestWithParam<Case> {};

TEST_P(DosboxUnpack, LeavesTheFlatImageAndDosRegisters) {
  const Case& c = GetParam();
  std::string image = c.image();
  std::string exe = c.image == Velkor ? ReadAll(VELKOR_EXE) : Packed(image);
  ASSERT_GT(exe.size(), 32u + LAYOUT_SIZE);
  EXPECT_EQ(exe.substr(32, LAYOUT_SIZE), image.substr(0, LAYOUT_SIZE));
  // The memory DOS gives: what the unpacked program needs, unless the case
  // needs more.
  unsigned loadParas = (static_cast<unsigned>(exe.size()) - 32 + 15) / 16;
  unsigned memory = (loadParas + Word(exe, 0x0A)) * 16;
  unsigned programNeeds = (static_cast<unsigned>(image.size()) + 15) / 16 * 16 +
                          (Word(image, LAYOUT_STACK_TOP) - Word(image, LAYOUT_DATA_IMAGE) + 15) / 16 * 16;
  EXPECT_EQ(Word(exe, 0x0A), Word(exe, 0x0C));
  if (c.memoryGrows)
    EXPECT_GT(memory, programNeeds);
  else
    EXPECT_EQ(memory, programNeeds);

  auto files = vt::RunDosCommands(
      {{"UNPCHECK.EXE", ReadAll(UNPCHECK_EXE)}, {"PACKED.EXE", exe}, {"IMAGE.BIN", image}}, "UNPCHECK.EXE");
  std::string text;
  for (const auto& f : files)
    if (f.first == "RESULT.TXT") text = f.second;
  auto r = Result(text);
  ASSERT_EQ(r.count("DIFFERING"), 1u) << text;
  EXPECT_EQ(r["EXEC"], 0u) << text;
  EXPECT_EQ(r["EXIT"], 0x55u) << text;  // ended where the unpacker jumped to
  EXPECT_EQ(r["COMPARED"], image.size()) << text;
  EXPECT_EQ(r["DIFFERING"], 0u) << "first at " << r["FIRST"] << "\n" << text;
  EXPECT_EQ(r["DS"], r["ES"]) << text;  // the PSP, as DOS enters a program
  EXPECT_EQ(r["SS"], Word(exe, 0x0E)) << text;
  EXPECT_EQ(r["SP"], Word(exe, 0x10)) << text;
  EXPECT_EQ(r["FLAGS"] & 0x0600, 0x0200u) << text;  // interrupts on, direction up
}

INSTANTIATE_TEST_SUITE_P(Images, DosboxUnpack, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// What the unpacker could not take fails the build, and no EXE is written.
TEST(MzWriterPack, RefusesWhatTheUnpackerCannotTake) {
  std::string large = Image(0xFFF, 8000, 8000);
  for (size_t i = LAYOUT_SIZE; i < large.size(); ++i) large[i] = Random();
  std::string unmarked = Smallest();
  unmarked[0] = 'X';
  const struct {
    std::string image;
    const char* error;
  } cases[] = {
      {large, "mz_writer: packed image beyond one segment\n"},
      {unmarked, "mz_writer: no layout record at the image start\n"},
  };
  for (const auto& c : cases) {
    Writer w = Pack(c.image);
    EXPECT_NE(w.status, 0) << c.error;
    EXPECT_EQ(w.errors, c.error);
    EXPECT_EQ(w.exe, "") << c.error;
  }
}

}  // namespace
