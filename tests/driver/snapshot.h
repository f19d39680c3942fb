// What the user sees: the 80 x 25 cells of the text screen and the cursor.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/simulated/pc.h"

namespace vt {

struct Snapshot {
  std::array<uint8_t, 80 * 25> chars{};
  std::array<uint8_t, 80 * 25> attrs{};
  uint8_t cursorColumn = 1, cursorRow = 1;  // 1-based screen position
  uint8_t cursorStart = 0, cursorEnd = 0;   // shape; bit 5 of start hides it

  // Positions are 1-based absolute screen columns and rows.
  uint8_t Char(int column, int row) const { return chars[(row - 1) * 80 + column - 1]; }
  uint8_t Attr(int column, int row) const { return attrs[(row - 1) * 80 + column - 1]; }
  // The text of a row, or of len cells from a column, as UTF-8.
  std::string Row(int row) const;
  std::string Text(int column, int row, int len) const;
  // A row without its trailing blanks.
  std::string Trimmed(int row) const;
  // The attribute every cell of the range has, or -1 when they differ.
  int AttrOf(int column, int row, int len) const;
  bool CursorHidden() const { return (cursorStart & 0x20) != 0; }
  // The whole screen, one line per row, for failure messages.
  std::string Dump() const;
  bool Contains(const std::string& utf8) const;
};

Snapshot Capture(sim::Pc& pc);

}  // namespace vt
