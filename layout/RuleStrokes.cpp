#include "layout/RuleStrokes.h"

#include <algorithm>
#include <cstdlib>

namespace tovin {

namespace {

// Luma in 0..255 from the weights of Rec. 601.
int Luma(Colour c) { return (RedOf(c) * 299 + GreenOf(c) * 587 + BlueOf(c) * 114) / 1000; }

// Lumas closer than this are not told apart on a page.
constexpr int kLeastContrast = 64;

}  // namespace

std::vector<Rect> StrokePieces(const Rect& line, LineStyle style) {
  if (line.IsEmpty()) return {};
  const bool across = line.Width() >= line.Height();  // the line runs from left to right
  const int thickness = across ? line.Height() : line.Width();
  const int length = across ? line.Width() : line.Height();
  // A piece from along to along + size of the line's length, as thick as the line.
  auto piece = [&](int along, int size) {
    size = std::min(size, length - along);
    return across ? Rect{line.left + along, line.top, line.left + along + size, line.bottom}
                  : Rect{line.left, line.top + along, line.right, line.top + along + size};
  };
  switch (style) {
    case LineStyle::Solid:
      break;
    case LineStyle::Double: {
      if (thickness < 3) break;
      const int third = thickness / 3;
      if (across)
        return {{line.left, line.top, line.right, line.top + third},
                {line.left, line.bottom - third, line.right, line.bottom}};
      return {{line.left, line.top, line.left + third, line.bottom},
              {line.right - third, line.top, line.right, line.bottom}};
    }
    case LineStyle::Dotted:
    case LineStyle::Dashed: {
      const int on = style == LineStyle::Dotted ? thickness : 3 * thickness;
      const int off = style == LineStyle::Dotted ? thickness : 2 * thickness;
      std::vector<Rect> pieces;
      pieces.reserve(static_cast<std::size_t>(length / (on + off) + 1));
      for (int along = 0; along < length; along += on + off) pieces.push_back(piece(along, on));
      return pieces;
    }
  }
  return {line};
}

Colour RuleColour(std::uint32_t said, Colour text, Colour background, bool highContrast) {
  if (!(said & kLineColourSaid) || highContrast) return text;
  const Colour own =
      MakeColour(static_cast<int>((said >> 16) & 0xFF), static_cast<int>((said >> 8) & 0xFF),
                 static_cast<int>(said & 0xFF));
  return std::abs(Luma(own) - Luma(background)) < kLeastContrast ? text : own;
}

}  // namespace tovin
