// What a run in DOSBox leaves for the tests to read: files, DOS's text
// lines, page J's dump screens.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/driver/session.h"

namespace vt {

// A host file's bytes; empty where it cannot be read.
std::string ReadHostFile(const std::string& path);
// The file of that name among RunDosCommands' files; empty where none is.
std::string FileNamed(const std::vector<std::pair<std::string, std::string>>& files, const std::string& name);

// A DOS text's lines, each ended by CR LF (a line without one fails the
// test), and a line of code page 437 in UTF-8.
std::vector<std::string> CrLfLines(const std::string& cp437);
std::string Utf8(const std::string& cp437);

// A screen row's 80 attributes in hexadecimal, for a failure message.
std::string Attributes(const Snapshot& s, int row);

// Bytes that change while the program runs (linear, inclusive).
struct ByteSpan {
  uint32_t from, to;
  const char* why;
};
// A copy of a dump screen of page J at linear base with the hex digits and
// characters of the bytes in the spans blanked ('?').
Snapshot WithoutDumpBytes(const Snapshot& s, uint32_t base, const std::vector<ByteSpan>& spans);

}  // namespace vt
