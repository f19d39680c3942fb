// The start-up's refusal of an 8086 or 80286, in DOSBox. DOSBox has a 386,
// so the test runs a copy of VELKOR.EXE that goes straight to the message:
// the unpacker enters the program where the layout record's entry word
// says, and in the copy that word names the message's code, which the
// record gives too. Everything else, the unpacker and the message's code as
// it unpacks, is VELKOR.EXE's own.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/dos/layout.h"
#include "tests/dos/dosbox_session.h"

namespace {

const char kMessage[] = "VELKOR benötigt mindestens einen 80386-Prozessor.";
const char kMessageCp437[] = "VELKOR ben\x94tigt mindestens einen 80386-Prozessor.\r\n";

std::string AsIfOnAn8086() {
  std::ifstream in(VELKOR_EXE, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto word = [&b](size_t at) { return static_cast<unsigned>(uint8_t(b.at(at)) | uint8_t(b.at(at + 1)) << 8); };
  size_t image = word(8) * 16u;
  // Packed: DOS enters the unpacker behind the record, not the program's entry.
  EXPECT_EQ(word(0x14), 0u);
  EXPECT_EQ(word(0x16), (LAYOUT_SIZE + 15) / 16);
  unsigned entry = word(image + LAYOUT_ENTRY), message = word(image + LAYOUT_TOO_OLD);
  EXPECT_TRUE(message > entry && message < entry + 128) << entry << " " << message;
  b[image + LAYOUT_ENTRY] = static_cast<char>(message);
  b[image + LAYOUT_ENTRY + 1] = static_cast<char>(message >> 8);
  return b;
}

// The row of the screen that holds the text, or "".
std::string RowWith(const vt::Snapshot& s, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (s.Trimmed(row).find(text) != std::string::npos) return s.Trimmed(row);
  return "";
}

// DOS 2 and later: standard error, exit code 1; with standard output in a
// file the message still shows and the file stays empty.
TEST(DosboxProcessorMessage, OnStandardErrorWithExitCodeOne) {
  vt::DosboxSession s;
  s.AddFile("VELKOR.EXE", AsIfOnAn8086());
  EXPECT_EQ(s.Run("> OUT.TXT"), 1);
  EXPECT_EQ(s.result().exitType, 0);  // a normal end through 4Ch
  EXPECT_EQ(RowWith(s.final(), "VELKOR"), kMessage) << s.final().Dump();
  EXPECT_EQ(s.File("OUT.TXT"), "");
  EXPECT_TRUE(s.ChangedVectors().empty());
}

// DOS 1 has neither handles nor exit codes: function 09h, and the end
// through interrupt 20h (exit code 0). Under DOSBox's DOS 09h writes to
// standard output, so the message is in the file.
TEST(DosboxProcessorMessage, BeforeDos2ThroughFunction09hAndInterrupt20h) {
  vt::DosboxSession s;
  s.AddFile("VELKOR.EXE", AsIfOnAn8086());
  s.Before("ver set 1 0");
  EXPECT_EQ(s.Run("> OUT.TXT"), 0);
  EXPECT_EQ(s.result().exitType, 0);
  EXPECT_EQ(s.File("OUT.TXT"), kMessageCp437);
  EXPECT_EQ(RowWith(s.final(), "VELKOR"), "");
}

}  // namespace
