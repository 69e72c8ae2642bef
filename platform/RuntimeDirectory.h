#pragma once

#include <string>

namespace tovin {

// The user's runtime folder (XDG_RUNTIME_DIR) when it is a folder of this user that only they
// may enter. Otherwise a private folder of our own under the temporary folder, which then also
// becomes XDG_RUNTIME_DIR of this process, so the toolkit finds one and does not complain.
// Called before the application object is made.
std::string EnsureRuntimeDirectory();

}  // namespace tovin
