/*
 * Checks how a ruled line is cut into the rectangles that paint its style, and which colour it is
 * painted in. Both tests walk a table of cases through a function that only returns values, so
 * nothing is drawn.
 */
#include <gtest/gtest.h>

#include <vector>

#include "layout/RuleStrokes.h"

namespace tovin {
namespace {

TEST(RuleStrokesTest, EachStyleCutsItsLineAlongItsLength) {
  const struct {
    Rect line;
    LineStyle style;
    std::vector<Rect> pieces;
  } cases[] = {
      {{0, 0, 10, 2}, LineStyle::Solid, {{0, 0, 10, 2}}},
      {{0, 0, 10, 3}, LineStyle::Double, {{0, 0, 10, 1}, {0, 2, 10, 3}}},
      {{5, 0, 11, 20}, LineStyle::Double, {{5, 0, 7, 20}, {9, 0, 11, 20}}},
      // Too thin for two lines: one.
      {{0, 0, 10, 2}, LineStyle::Double, {{0, 0, 10, 2}}},
      {{0, 0, 7, 1}, LineStyle::Dotted, {{0, 0, 1, 1}, {2, 0, 3, 1}, {4, 0, 5, 1}, {6, 0, 7, 1}}},
      {{0, 0, 2, 12}, LineStyle::Dashed, {{0, 0, 2, 6}, {0, 10, 2, 12}}},
      {{0, 0, 0, 5}, LineStyle::Dotted, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    // Vectors compare in order, so the pieces must run from the line's start to its end.
    EXPECT_EQ(StrokePieces(c.line, c.style), c.pieces);
  }
}

TEST(RuleStrokesTest, ABooksColourIsDrawnWhereItCanBeSeen) {
  const Colour black = MakeColour(0, 0, 0);
  const Colour white = MakeColour(255, 255, 255);
  const Colour red = MakeColour(255, 0, 0);
  const struct {
    // The flag keeps a said black, kLineColourSaid | 0, apart from plain 0, which falls back to
    // the text colour.
    std::uint32_t said;
    Colour background;
    bool highContrast;
    Colour drawn;
  } cases[] = {
      {0, white, false, black},
      {kLineColourSaid | 0xFF0000, white, false, red},
      {kLineColourSaid | 0xFF0000, white, true, black},
      // White lines on a white page, or black ones on a black page, are drawn in the text colour.
      {kLineColourSaid | 0xFFFFFF, white, false, black},
      {kLineColourSaid | 0x000000, black, false, black},
      {kLineColourSaid | 0x000000, white, false, black},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    EXPECT_EQ(RuleColour(c.said, black, c.background, c.highContrast), c.drawn);
  }
}

}  // namespace
}  // namespace tovin
