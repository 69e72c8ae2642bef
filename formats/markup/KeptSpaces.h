#pragma once

#include <string>
#include <string_view>

namespace tovin {

// Text whose spaces are kept as written (preformatted text, code): a space that leads a line or
// follows another space becomes a no-break space, which layout neither drops nor stretches, and
// a tab four spaces. afterSpace says whether what stands before text on its line is a space or
// nothing; it is updated for the next piece. Line ends are the caller's.
void AppendKeepingSpaces(std::u16string_view text, bool& afterSpace, std::u16string& out);

}  // namespace tovin
