#pragma once

#include "formats/markup/ElementStyle.h"

namespace tovin {

// Which way an element's text reads, as far as the element says: its dir attribute ("rtl",
// "ltr", "auto"), else its language (lang or xml:lang). Unsaid leaves what encloses it.
enum class TextDirection { Unsaid, LeftToRight, RightToLeft };

TextDirection DirectionOfElement(const char** attributes);
// The direction from here on: right to left sets the paragraph flag, left to right clears it
// so that the paragraph's first strong character decides.
void ApplyDirection(TextDirection direction, FormattingState& state);

}  // namespace tovin
