#pragma once

#include "core/FilePos.h"
#include "layout/LineRecord.h"

namespace tovin {

// Where the keyboard stands on the page: characters [start.offset, start.offset + length) of
// one paragraph, a link or a note's mark, drawn as the selection is drawn.
struct FocusMark {
  FilePos start;
  int length = 0;

  bool operator==(const FocusMark&) const = default;
};

// The line as it is drawn: a copy of it in scratch with the marked characters highlighted when
// the mark crosses it, else the line itself.
const LineRecord& WithFocusMark(const LineRecord& line, const FocusMark& mark, LineRecord& scratch);

}  // namespace tovin
