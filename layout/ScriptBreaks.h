#pragma once

#include <string_view>

namespace tovin {

// Where lines may end in scripts that the space-and-dash rule of the line breaker does not serve:
// Thai, Lao, Khmer and Myanmar write words without spaces between them, and a cut must never
// part a letter from its marks.

// The last place at or before fit (characters from offset) where a line of a script written
// without spaces may end, as ICU's dictionaries find it; 0 when the text there has none of
// those scripts or no such place.
int WordBreakWithoutSpaces(std::u16string_view text, int offset, int fit);
// fit moved back to where a character begins that no mark or other part of a cluster joins to
// the one before it; fit itself when no such place lies after the first character.
int ClusterStart(std::u16string_view text, int offset, int fit);

}  // namespace tovin
