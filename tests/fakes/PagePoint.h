#pragma once

#include <gtest/gtest.h>

#include <numeric>

#include "layout/TextFormatter.h"
#include "platform/Geometry.h"

namespace tovin::testing {

// The middle of a character on the laid-out page, in page coordinates (dx moves it across).
inline Point PagePointOf(const TextFormatter& f, int para, int offset, int dx = 0) {
  for (int column = 0; column < f.ColumnCount(); ++column) {
    for (const LineRecord& line : f.ColumnLines(column)) {
      const int k = offset - line.position.offset;
      if (line.position.para == para && k >= 0 && k < line.length) {
        const int x = column * f.ColumnWidth() + f.Margin() + line.x +
                      std::accumulate(line.widths.begin(), line.widths.begin() + k, 0);
        return {x + line.widths[static_cast<std::size_t>(k)] / 2 + dx, line.y + line.height / 2};
      }
    }
  }
  ADD_FAILURE() << "not on the page: " << para << "," << offset;
  return {};
}

}  // namespace tovin::testing
