#pragma once

#include <string_view>
#include <vector>

#include "core/Paragraph.h"
#include "layout/LineRecord.h"

namespace tovin {

// The directions of a line's text: which paragraphs read from right to left, how a line's runs
// are ordered for the eye, and where each character of the book's order stands on the line.

// Whether the text may hold a character that reads from right to left or changes the direction
// of what follows it; false is certain, so text without any needs no reordering.
bool MayHoldRightToLeft(std::u16string_view text);
// Whether a paragraph reads from right to left: it says so, or its first strong character is of
// a right-to-left script.
bool ParagraphRightToLeft(const Paragraph& paragraph);
// Orders the runs of a line of a paragraph of that direction for the eye (fills line.visual,
// empty when the line reads left to right as written).
void OrderLine(LineRecord& line, bool rightToLeft);

// The line's runs from left to right: its visual order, or all of it as one left-to-right run.
std::vector<LineRun> VisualRuns(const LineRecord& line);
// The left edge of each character of the line's text, relative to line.x.
std::vector<int> CharacterLefts(const LineRecord& line);
// Whether character k stands in a right-to-left run.
bool CharacterRightToLeft(const LineRecord& line, int k);
// The edge after character k as it reads: its right, or its left in a right-to-left run.
int EdgeAfter(const LineRecord& line, int k);
// Where a caret before character k stands, relative to line.x: at the left of a left-to-right
// character, at the right of a right-to-left one; k at or past the end stands after the last.
int CaretX(const LineRecord& line, int k);
// The character under x (relative to line.x), or -1 when x is left or right of the text.
int CharacterAtX(const LineRecord& line, int x);

}  // namespace tovin
