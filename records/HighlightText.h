#pragma once

#include <cstddef>
#include <string>

#include "core/FilePos.h"

namespace tovin {

class Document;

// The text from start up to end, paragraphs apart as copied text is (LF, or a tab between a
// table's cells), as far as the book reaches: positions beyond their paragraph or body give what
// lies before them, a body the book lacks gives nothing.
// At most limit characters; a longer text ends in "…".
std::u16string RangeText(Document& document, const FilePos& start, const FilePos& end,
                         std::size_t limit);

// Text for one line of a list: every run of white space, line breaks included, one space, and
// at most limit characters with "…" at the cut.
std::u16string OneLine(std::u16string_view text, std::size_t limit);

}  // namespace tovin
