#pragma once

#include <string>
#include <vector>

namespace tovin {

// The places the open-file browser lists where the system lists its drives: the home folder,
// the user's Documents and Downloads folders when they exist, "/", and mounted removable media
// under /media/$USER and /run/media/$USER.
std::vector<std::u16string> BrowserPlaces();

}  // namespace tovin
