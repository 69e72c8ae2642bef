#pragma once

#include <string_view>
#include <vector>

#include "layout/LineRecord.h"
#include "platform/Geometry.h"

namespace tovin {

class DrawContext;
class TextFormatter;
struct PageGeometry;

// The framed box that shows a bookmark's note or a footnote over the page.
struct PopupLayout {
  Rect box;  // page coordinates
  std::vector<LineRecord> lines;
};

// Lays the text out two size steps smaller than the page, at most 400 pixels wide and a column
// less 21 pixels, and centres the box on the point, at least 10 pixels inside the page.
PopupLayout LayoutPopup(DrawContext& dc, TextFormatter& formatter, const PageGeometry& geometry,
                        std::u16string_view text, Point point);

}  // namespace tovin
