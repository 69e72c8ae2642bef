/*
 * Collects the folders the open-file browser starts from, in the order it shows them. The home
 * folder and the two user folders are added only when they exist as directories, then "/", then
 * the folders found under the mount roots. Each failure on the way, such as an unset variable or
 * an unreadable folder, just leaves places out.
 */
#include "app/BrowserPlaces.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Utf.h"

namespace tovin {

namespace {

namespace fs = std::filesystem;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A folder named in the user's user-dirs.dirs ("$HOME/Documents" forms), else the fallback.
std::string UserFolder(const std::string& home, const std::string& key,
                       const std::string& fallback) {
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty()) config = home + "/.config";
  std::ifstream dirs(config + "/user-dirs.dirs");
  std::string line;
  while (std::getline(dirs, line)) {
    // Commented-out lines start with "#", so they fail this test along with other keys.
    if (!line.starts_with(key + "=\"") || !line.ends_with("\"")) continue;
    // Skips the key, "=" and the opening quote, and leaves off the closing one: for
    // XDG_DOCUMENTS_DIR="$HOME/Docs" the value is $HOME/Docs.
    std::string value = line.substr(key.size() + 2, line.size() - key.size() - 3);
    // A value of just "$HOME" becomes the home folder itself, which BrowserPlaces then leaves out
    // as a duplicate.
    if (value.starts_with("$HOME")) value = home + value.substr(5);
    return value;
  }
  return home + "/" + fallback;
}

// $USER, or the name the password database gives the user when it is unset.
std::string UserName() {
  std::string user = Environment("USER");
  if (!user.empty()) return user;
  if (const passwd* entry = getpwuid(getuid())) return entry->pw_name ? entry->pw_name : "";
  return {};
}

// A root that does not exist sets error at once and adds nothing.
void AddMounts(std::vector<std::u16string>& places, const std::string& root) {
  std::error_code error;
  for (fs::directory_iterator it(root, error); !error && it != fs::directory_iterator();
       it.increment(error)) {
    // Kept apart from error, so that one entry that can't be examined does not end the loop.
    std::error_code statError;
    if (it->is_directory(statError)) places.push_back(FromUtf8(it->path().string()));
  }
}

}  // namespace

std::vector<std::u16string> BrowserPlaces(const std::string& systemRoot) {
  std::vector<std::u16string> places;
  const std::string home = Environment("HOME");
  std::error_code error;
  if (!home.empty() && fs::is_directory(home, error)) {
    places.push_back(FromUtf8(home));
    for (const std::string& folder : {UserFolder(home, "XDG_DOCUMENTS_DIR", "Documents"),
                                      UserFolder(home, "XDG_DOWNLOAD_DIR", "Downloads")})
      if (folder != home && fs::is_directory(folder, error)) places.push_back(FromUtf8(folder));
  }
  places.push_back(u"/");
  const std::string user = UserName();
  if (!user.empty()) {
    AddMounts(places, systemRoot + "/media/" + user);
    AddMounts(places, systemRoot + "/run/media/" + user);
  }
  AddMounts(places, systemRoot + "/mnt");
  return places;
}

}  // namespace tovin
