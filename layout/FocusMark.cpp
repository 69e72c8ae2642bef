/*
 * Clips a focus mark, given in paragraph offsets, to one line's characters and returns either the
 * line passed in or scratch, so both must outlive the result.
 */
#include "layout/FocusMark.h"

#include <algorithm>

namespace tovin {

const LineRecord& WithFocusMark(const LineRecord& line, const FocusMark& mark,
                                LineRecord& scratch) {
  const FilePos& at = line.position;
  if (mark.length <= 0 || (line.flags & LineImage) || at.body != mark.start.body ||
      at.para != mark.start.para)
    return line;
  const int characters = std::min(line.length, static_cast<int>(line.attrs.size()));
  // A mark at 10 of length 5 on a line starting at 12 covers its characters 0 to 2.
  const int from = std::max(mark.start.offset - at.offset, 0);
  const int to = std::min(mark.start.offset + mark.length - at.offset, characters);
  if (from >= to) return line;
  // Only the copy is drawn: the formatter's lines keep the selection's highlight alone.
  scratch = line;
  for (int k = from; k < to; ++k) scratch.attrs[static_cast<std::size_t>(k)] |= kAttrHighlight;
  MarkPlain(scratch);
  return scratch;
}

}  // namespace tovin
