#pragma once

#include <cstdint>

#include "core/TableCell.h"

namespace tovin {

// A rectangle a table draws besides its lines, in page pixels: x relative to the text area of
// its column, y to the column's top. An area is cleared to the page background before the
// table's lines are drawn over it; a stroke (a line on a side of a cell) is drawn after them in
// its style, in the text colour unless its book gives one.
struct TableRule {
  int column = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool area = false;
  LineStyle style = LineStyle::Solid;
  std::uint32_t colour = 0;  // with kLineColourSaid when the book gives it

  friend bool operator==(const TableRule&, const TableRule&) = default;
};

}  // namespace tovin
