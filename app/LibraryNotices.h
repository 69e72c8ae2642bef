#pragma once

#include <string>

namespace tovin {

// The About box's "Copyrights" text: every library the program links, with the version it runs
// with and its licence. The toolkit's version is given by the caller, which knows it.
std::u16string LibraryNotices(const std::string& toolkitVersion);

}  // namespace tovin
