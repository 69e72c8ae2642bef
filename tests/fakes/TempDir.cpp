/*
 * Gives tests a private directory and, through an environment variable, a private settings store,
 * undoing both on destruction.
 */
#include "fakes/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/SettingsStore.h"

namespace tovin::testing {

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tovin-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so pattern holds the real name afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code error;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, error);
}

ScopedSettings::ScopedSettings() {
  if (const char* old = std::getenv("TOVIN_CONFIG_DIR")) {
    previous_ = old;
    hadPrevious_ = true;
  }
  setenv("TOVIN_CONFIG_DIR", dir_.Path().c_str(), 1);
  SettingsStore::ResetDefault();
}

ScopedSettings::~ScopedSettings() {
  // Runs before dir_ is removed, since members are destroyed after this body.
  SettingsStore::ResetDefault();
  if (hadPrevious_)
    setenv("TOVIN_CONFIG_DIR", previous_.c_str(), 1);
  else
    unsetenv("TOVIN_CONFIG_DIR");
}

}  // namespace tovin::testing
