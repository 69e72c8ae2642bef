/*
 * Checks how the highlights of a book are cut down to the characters of a single line, and that
 * their fills leave text readable. File positions go in through a HighlightList and columns of a
 * fixed ten-character line come out. Spans are matched to their highlights by creation number, so
 * the cases do not depend on the order in which the list stores them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "layout/HighlightSpans.h"
#include "records/HighlightList.h"

namespace tovin {
namespace {

// A line of 10 characters from offset 20 of paragraph 4.
LineRecord Line(int flags = 0) {
  // Column and offset differ by 20: column 2 is offset 22, and the end of the line, column 10, is
  // offset 30.
  LineRecord line;
  line.text = u"0123456789";
  line.attrs.assign(10, 0);
  line.widths.assign(10, 7);
  line.position = {4, 20, 0};
  line.length = 10;
  line.flags = flags;
  return line;
}

Highlight Make(FilePos start, FilePos end, std::uint64_t created, std::u16string note = {}) {
  return {start, end, HighlightColour::Green, created, std::move(note)};
}

struct SpanCase {
  const char* name;
  std::vector<Highlight> highlights;
  int flags;
  // from, to, index of the highlight, note mark
  std::vector<std::tuple<int, int, int, bool>> spans;
};

TEST(HighlightSpansTest, EachCharacterShowsTheHighlightStartingLast) {
  // Spans are half open. Where 23 to 26 lies on top of 20 to 30, the line splits into 0 to 3, 3 to
  // 6 and 6 to 10, and the note mark goes on the last piece of its highlight. An end at {5, 0}
  // counts as reached here only if LineLast is set.
  const SpanCase cases[] = {
      {"none on the line", {Make({4, 0, 0}, {4, 20, 0}, 1), Make({4, 30, 0}, {5, 0, 0}, 2)}, 0, {}},
      {"inside", {Make({4, 22, 0}, {4, 25, 0}, 1, u"n")}, 0, {{2, 5, 0, true}}},
      {"from an earlier line on, going on",
       {Make({3, 5, 0}, {4, 40, 0}, 1, u"n")},
       0,
       {{0, 10, 0, false}}},
      {"to the paragraph end of its last line",
       {Make({4, 25, 0}, {5, 0, 0}, 1, u"n")},
       LineLast,
       {{5, 10, 0, true}}},
      {"past the paragraph end on a line that does not end it",
       {Make({4, 25, 0}, {5, 0, 0}, 1, u"n")},
       0,
       {{5, 10, 0, false}}},
      {"a later start on top of an earlier",
       {Make({4, 20, 0}, {4, 30, 0}, 1, u"a"), Make({4, 23, 0}, {4, 26, 0}, 2)},
       0,
       {{0, 3, 0, false}, {3, 6, 1, false}, {6, 10, 0, true}}},
      {"another body", {Make({4, 20, 1}, {4, 30, 1}, 1)}, 0, {}},
      {"empty and reversed",
       {Make({4, 22, 0}, {4, 22, 0}, 1), Make({4, 28, 0}, {4, 23, 0}, 2)},
       0,
       {}},
  };
  for (const SpanCase& c : cases) {
    SCOPED_TRACE(c.name);
    HighlightList list;
    list.Assign(c.highlights);
    const std::vector<HighlightSpan> spans = LineHighlightSpans(Line(c.flags), list);
    // Stops a case with the wrong number of spans before the loop indexes past the expected ones.
    ASSERT_EQ(spans.size(), c.spans.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
      const auto [from, to, index, mark] = c.spans[i];
      EXPECT_EQ(spans[i].from, static_cast<std::size_t>(from));
      EXPECT_EQ(spans[i].to, static_cast<std::size_t>(to));
      EXPECT_EQ(list[spans[i].highlight].created,
                c.highlights[static_cast<std::size_t>(index)].created);
      EXPECT_EQ(spans[i].noteMark, mark);
    }
  }
}

TEST(HighlightSpansTest, TheFillKeepsTheTextsContrastOnLightAndDarkPages) {
  const Colour white = MakeColour(255, 255, 255);
  const Colour black = MakeColour(0, 0, 0);
  // The last colour value is left out, so these limits do not apply to it.
  for (int c = 0; c < kHighlightColourCount - 1; ++c) {
    SCOPED_TRACE(c);
    const auto colour = static_cast<HighlightColour>(c);
    const Colour light = HighlightFill(colour, white);
    const Colour dark = HighlightFill(colour, black);
    // Adds three channels, 0 to 765 in all, so the limits are averages of 150 and 130 a channel.
    auto brightness = [](Colour x) { return RedOf(x) + GreenOf(x) + BlueOf(x); };
    // Dark text stays on a light fill, light text on a dark one.
    EXPECT_GT(brightness(light), 3 * 150);
    EXPECT_LT(brightness(dark), 3 * 130);
    EXPECT_NE(light, white);
    EXPECT_NE(dark, black);
  }
}

}  // namespace
}  // namespace tovin
