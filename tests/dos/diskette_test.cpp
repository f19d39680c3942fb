// The diskette image of scripts/package.sh in DOSBox: mounted as drive A:,
// VELKOR.EXE run from it writes its report to C:, and the read-me on it is
// the one of the DOS package.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/simulated/cp437.h"
#include "tests/dos/dos_output.h"
#include "tests/dos/dosbox_session.h"

namespace {

std::string Line(const std::string& text, int n) {
  size_t at = 0;
  for (int i = 0; i < n && at != std::string::npos; ++i) at = text.find("\r\n", at) + 2;
  size_t end = text.find("\r\n", at);
  std::string l = text.substr(at, end - at);
  return sim::Cp437ToUtf8(reinterpret_cast<const uint8_t*>(l.data()), l.size());
}

TEST(Diskette, VelkorRunsFromTheImageInDriveA) {
  char dir[] = "/tmp/velkor-diskette-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string command = std::string(PACKAGE_SH) + " --build " + BUILD_DIR + " --out " + dir +
                        " --no-build --no-deb > " + dir + "/package.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << vt::ReadHostFile(std::string(dir) + "/package.log");
  std::string image = vt::ReadHostFile(std::string(dir) + "/VELKOR.IMA");
  ASSERT_EQ(image.size(), 1474560u);

  auto files = vt::RunDosCommands({{"VELKOR.IMA", image}},
                                  "imgmount a C:\\VELKOR.IMA -t floppy\n"
                                  "A:\\VELKOR.EXE /R > C:\\REPORT.TXT\n"
                                  "type A:\\LIESMICH.TXT > C:\\LIES.TXT\n");
  std::string report = vt::FileNamed(files, "REPORT.TXT");
  ASSERT_FALSE(report.empty()) << "VELKOR.EXE on A: wrote no report";
  EXPECT_EQ(Line(report, 0).rfind("VELKOR V 2.02 - Bericht vom ", 0), 0u) << Line(report, 0);
  EXPECT_EQ(Line(report, 1), "");
  EXPECT_EQ(Line(report, 2), "Seite A          H A R D W A R E  -  K O N F I G U R A T I O N");
  EXPECT_EQ(Line(report, 3), "    Erklärung / Bedeutung:        Ergebnis:                Quelle:");
  EXPECT_EQ(Line(report, 4).rfind("    Computer-Typ:                 PC/AT komp.", 0), 0u) << Line(report, 4);

  // The read-me as DOS types it from the diskette: code page 437, CR LF.
  std::string readme = vt::FileNamed(files, "LIES.TXT");
  EXPECT_EQ(readme.rfind("VELKOR V 2.02\r\n", 0), 0u);
  EXPECT_NE(readme.find("L\x84nderdaten"), std::string::npos);
  size_t lf = 0, crlf = 0;
  for (size_t i = 0; i < readme.size(); ++i)
    if (readme[i] == '\n') {
      ++lf;
      crlf += i > 0 && readme[i - 1] == '\r';
    }
  EXPECT_GT(lf, 40u);
  EXPECT_EQ(crlf, lf);
  std::system((std::string("rm -rf ") + dir).c_str());
}

}  // namespace
