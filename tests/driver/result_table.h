// The fields of the result table as a page shows them: table row r stands
// on screen row r + 8, Label at column 5, Result at 35, Source at 60.
#pragma once
#include <string>

#include "tests/driver/snapshot.h"

namespace vt {

inline std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

inline int TableScreenRow(int row) { return row + 8; }
inline std::string LabelAt(const Snapshot& s, int row) { return TrimRight(s.Text(5, row + 8, 30)); }
inline std::string ResultAt(const Snapshot& s, int row) { return TrimRight(s.Text(35, row + 8, 25)); }
inline std::string SourceAt(const Snapshot& s, int row) { return TrimRight(s.Text(60, row + 8, 18)); }
// The result field with its trailing blanks, as many cells as the text had.
inline std::string ResultCells(const Snapshot& s, int row, int len) { return s.Text(35, row + 8, len); }

}  // namespace vt
