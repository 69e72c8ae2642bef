#pragma once

#include <string>
#include <vector>

namespace tovin {

// The places the open-file browser lists where the system lists its drives: the home folder,
// the user's Documents and Downloads folders when they exist, "/", mounted removable media under
// /media/USER and /run/media/USER (USER from $USER, else from the password database), and the
// volumes mounted under /mnt. The mount folders are looked for under systemRoot ("" for the
// system's own).
std::vector<std::u16string> BrowserPlaces(const std::string& systemRoot = "");

}  // namespace tovin
