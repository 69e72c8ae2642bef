#include "view/LineSteps.h"

#include <algorithm>
#include <vector>

#include "layout/TextFormatter.h"

namespace tovin {

bool StepLineBack(TextFormatter& formatter, DrawContext& dc) {
  const FilePos start = formatter.PageStart();
  // The page before this one ends with the lines just above it.
  if (!formatter.FormatBackward(dc, start, FilePos{})) return false;
  const std::vector<LineRecord>& lines = formatter.Lines();
  std::vector<FilePos> above;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)  // the end marker is no line
    if (lines[i].position < start) above.push_back(lines[i].position);
  for (auto it = above.rbegin(); it != above.rend(); ++it)
    if (formatter.FormatForward(dc, *it) && formatter.Lines().front().position < start) return true;
  return formatter.FormatForward(dc, start);
}

bool StepLineForward(TextFormatter& formatter, DrawContext& dc) {
  return formatter.FormatForward(dc, formatter.NextLineStart());
}

}  // namespace tovin
