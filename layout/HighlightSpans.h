#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "layout/LineRecord.h"
#include "platform/DrawingSurface.h"
#include "platform/Geometry.h"
#include "records/Highlight.h"

namespace tovin {

class HighlightList;

// The characters [from, to) of a laid-out line that one highlight covers; where several overlap,
// the one that starts last lies on top. noteMark: the highlight has a note and ends on this line.
struct HighlightSpan {
  std::size_t from = 0;
  std::size_t to = 0;
  std::size_t highlight = 0;  // its index in the book's list
  HighlightColour colour = HighlightColour::Yellow;
  bool noteMark = false;
};

// The spans of a line, in order and apart.
std::vector<HighlightSpan> LineHighlightSpans(const LineRecord& line, const HighlightList& list);

// What a coloured highlight lies on: its colour mixed into the page background, so that the text
// keeps its contrast on a dark page as on a light one.
Colour HighlightFill(HighlightColour colour, Colour background);
// The colour itself, as the underline shows it.
Colour HighlightInk(HighlightColour colour);

// The note mark at the end of a highlight, given where the line's text starts (x) and its top:
// a small square just after its last character, at the top of the line.
Rect NoteMarkRect(const LineRecord& line, const HighlightSpan& span, int x, int top);
// How far around the mark a click still reaches it.
inline constexpr int kNoteMarkSlack = 4;

}  // namespace tovin
