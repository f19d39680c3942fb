#include "tests/driver/snapshot.h"

#include "platform/simulated/cp437.h"

namespace vt {

std::string Snapshot::Row(int row) const { return Text(1, row, 80); }

std::string Snapshot::Text(int column, int row, int len) const {
  if (column < 1 || row < 1 || row > 25 || column > 80) return "";
  if (column + len > 81) len = 81 - column;
  return sim::Cp437ToUtf8(&chars[(row - 1) * 80 + column - 1], len);
}

std::string Snapshot::Trimmed(int row) const {
  std::string r = Row(row);
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}

int Snapshot::AttrOf(int column, int row, int len) const {
  int a = Attr(column, row);
  for (int i = 1; i < len; ++i)
    if (Attr(column + i, row) != a) return -1;
  return a;
}

std::string Snapshot::Dump() const {
  std::string out;
  for (int r = 1; r <= 25; ++r) {
    char num[8];
    snprintf(num, sizeof num, "%2d|", r);
    out += num + Row(r) + "|\n";
  }
  return out;
}

bool Snapshot::Contains(const std::string& utf8) const {
  for (int r = 1; r <= 25; ++r)
    if (Row(r).find(utf8) != std::string::npos) return true;
  return false;
}

Snapshot Capture(sim::Pc& pc) {
  Snapshot s;
  uint32_t base = sim::Pc::Linear(pc.VideoSegment(), 0);
  for (int i = 0; i < 80 * 25; ++i) {
    s.chars[i] = *pc.Raw(base + i * 2);
    s.attrs[i] = *pc.Raw(base + i * 2 + 1);
  }
  s.cursorColumn = static_cast<uint8_t>(*pc.Raw(0x450) + 1);
  s.cursorRow = static_cast<uint8_t>(*pc.Raw(0x451) + 1);
  s.cursorStart = *pc.Raw(0x461);
  s.cursorEnd = *pc.Raw(0x460);
  return s;
}

}  // namespace vt
