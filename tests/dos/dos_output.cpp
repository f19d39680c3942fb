#include "tests/dos/dos_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/simulated/cp437.h"

namespace vt {

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string FileNamed(const std::vector<std::pair<std::string, std::string>>& files, const std::string& name) {
  for (const auto& f : files)
    if (f.first == name) return f.second;
  return std::string();
}

std::vector<std::string> CrLfLines(const std::string& cp437) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < cp437.size()) {
    size_t end = cp437.find("\r\n", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "a line without CR LF at byte " << at;
      end = cp437.size();
    }
    lines.push_back(cp437.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::string Utf8(const std::string& cp437) {
  return sim::Cp437ToUtf8(reinterpret_cast<const uint8_t*>(cp437.data()), cp437.size());
}

std::string Attributes(const Snapshot& s, int row) {
  std::string out;
  char hex[4];
  for (int c = 1; c <= 80; ++c) {
    std::snprintf(hex, sizeof hex, "%02X", s.Attr(c, row));
    out += hex;
  }
  return out;
}

Snapshot WithoutDumpBytes(const Snapshot& s, uint32_t base, const std::vector<ByteSpan>& spans) {
  Snapshot out = s;
  for (int k = 0; k < 16; ++k) {
    int row = 8 + k;
    for (int i = 0; i < 16; ++i) {
      uint32_t address = base + 16u * k + i;
      bool moves = false;
      for (const ByteSpan& b : spans) moves = moves || (address >= b.from && address <= b.to);
      if (!moves) continue;
      int hex = i < 8 ? 11 + 3 * i : 36 + 3 * (i - 8);
      for (int c : {hex, hex + 1, 62 + i}) out.chars[(row - 1) * 80 + c - 1] = '?';
    }
  }
  return out;
}

}  // namespace vt
