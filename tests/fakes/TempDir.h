#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tovin::testing {

// Every byte of a file (empty when it cannot be read).
std::string FileBytes(const std::filesystem::path& path);

// A fresh directory removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path File(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Points the user's settings store (SettingsStore::Default) at a fresh directory for the test's
// duration, and closes it after.
class ScopedSettings {
 public:
  ScopedSettings();
  ~ScopedSettings();

  const TempDir& Dir() const { return dir_; }

 private:
  TempDir dir_;
  std::string previous_;
  bool hadPrevious_ = false;
};

}  // namespace tovin::testing
