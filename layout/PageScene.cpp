/*
 * Places equal-width columns side by side from x 0, ending them above the gauge while it is
 * visible.
 */
#include "layout/PageScene.h"

#include <algorithm>

namespace tovin {

int PageGeometry::TextHeight() const {
  return std::max(1, gaugeVisible ? clientHeight - gaugeHeight : clientHeight);
}

Rect PageGeometry::ColumnRect(int column) const {
  return {column * columnWidth, 0, (column + 1) * columnWidth, TextHeight()};
}

}  // namespace tovin
