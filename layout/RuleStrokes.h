#pragma once

#include <cstdint>
#include <vector>

#include "core/TableCell.h"
#include "platform/DrawingSurface.h"
#include "platform/Geometry.h"

namespace tovin {

// The rectangles that draw a line of a table in its style, along its longer side: one for a
// solid line, its outer thirds for a double one (solid where it is too thin for two), squares
// with gaps as wide for a dotted one, dashes of three times its width with gaps of two for a
// dashed one.
std::vector<Rect> StrokePieces(const Rect& line, LineStyle style);

// The colour a line of a table is drawn in: the book's, unless it gives none, the page is in
// high contrast or the book's colour stands too close to the background to be seen; then the
// text colour.
Colour RuleColour(std::uint32_t said, Colour text, Colour background, bool highContrast);

}  // namespace tovin
