#include "layout/HighlightSpans.h"

#include <algorithm>

#include "layout/LineOrder.h"
#include "records/HighlightList.h"

namespace tovin {

namespace {

// The highlight colours, each red, green, blue.
constexpr Colour kInks[kHighlightColourCount] = {
    MakeColour(255, 214, 0),    // yellow
    MakeColour(80, 200, 80),    // green
    MakeColour(80, 150, 255),   // blue
    MakeColour(255, 110, 180),  // pink
    MakeColour(220, 60, 40),    // underline
};
// How much of the colour the fill takes; the rest is the background's.
constexpr int kFillPercent = 45;
constexpr int kMarkSize = 6;

int Mix(int ink, int back) { return (ink * kFillPercent + back * (100 - kFillPercent)) / 100; }

}  // namespace

std::vector<HighlightSpan> LineHighlightSpans(const LineRecord& line, const HighlightList& list) {
  std::vector<HighlightSpan> spans;
  if (list.Empty() || line.length <= 0 || (line.flags & LineImage)) return spans;
  const FilePos start = line.position;
  const FilePos end{start.para, start.offset + line.length, start.body};
  const std::vector<std::size_t> found = list.Overlapping(start, end);
  if (found.empty()) return spans;
  const auto length = static_cast<std::size_t>(line.length);
  // Which highlight lies on top of each character: the one starting last.
  std::vector<int> owner(length, -1);
  std::vector<bool> marked(found.size(), false);
  for (std::size_t k = 0; k < found.size(); ++k) {
    const Highlight& h = list[found[k]];
    const std::size_t from =
        h.start <= start ? 0 : static_cast<std::size_t>(h.start.offset - start.offset);
    const std::size_t to =
        end <= h.end ? length : static_cast<std::size_t>(h.end.offset - start.offset);
    for (std::size_t i = from; i < to; ++i) owner[i] = static_cast<int>(k);
    // A highlight ends on this line unless it goes on past it: into the next line of the
    // paragraph, or past the paragraph's end into the next one.
    const FilePos nextParagraph{start.para + 1, 0, start.body};
    const bool goesOn = end < h.end && (!(line.flags & LineLast) || nextParagraph < h.end);
    marked[k] = !h.note.empty() && !goesOn;
  }
  for (std::size_t i = 0; i < length;) {
    const int k = owner[i];
    std::size_t j = i + 1;
    while (j < length && owner[j] == k) ++j;
    if (k >= 0) {
      const std::size_t index = found[static_cast<std::size_t>(k)];
      spans.push_back({i, j, index, list[index].colour, false});
    }
    i = j;
  }
  // The mark goes with the last piece of its highlight on the line.
  for (std::size_t k = 0; k < found.size(); ++k) {
    if (!marked[k]) continue;
    for (auto span = spans.rbegin(); span != spans.rend(); ++span)
      if (span->highlight == found[k]) {
        span->noteMark = true;
        break;
      }
  }
  return spans;
}

Colour HighlightFill(HighlightColour colour, Colour background) {
  const Colour ink = HighlightInk(colour);
  return MakeColour(Mix(RedOf(ink), RedOf(background)), Mix(GreenOf(ink), GreenOf(background)),
                    Mix(BlueOf(ink), BlueOf(background)));
}

Colour HighlightInk(HighlightColour colour) {
  const int index = static_cast<int>(colour);
  return kInks[index >= 0 && index < kHighlightColourCount ? index : 0];
}

Rect NoteMarkRect(const LineRecord& line, const HighlightSpan& span, int x, int top) {
  // Just after its last character as it reads: at its left in right-to-left text.
  const int last = static_cast<int>(std::min(span.to, line.widths.size())) - 1;
  const int edge = x + EdgeAfter(line, last);
  if (last >= 0 && CharacterRightToLeft(line, last))
    return {edge - kMarkSize, top, edge, top + kMarkSize};
  return {edge, top, edge + kMarkSize, top + kMarkSize};
}

}  // namespace tovin
