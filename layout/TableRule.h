#pragma once

namespace tovin {

// A rectangle a table draws besides its lines, in page pixels: x relative to the text area of
// its column, y to the column's top. An area is cleared to the page background before the
// table's lines are drawn over it; a stroke (a frame of a cell) is drawn in the text colour
// after them.
struct TableRule {
  int column = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool area = false;

  friend bool operator==(const TableRule&, const TableRule&) = default;
};

}  // namespace tovin
