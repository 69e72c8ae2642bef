#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovin {

class SettingsStore;

// The application's own part of the settings store, "Software\<company>\<application>", and the
// profile functions that read and write a value of one of its sections. Reads that fail give the
// default; writes create the section and report success, failed writes are otherwise ignored.
class Profile {
 public:
  // The executable's file name without its extension (from /proc/self/exe).
  static std::u16string ExecutableName();

  // The application's profile: "Software\Tovin\" + application name, in the user's store.
  static Profile& Application();
  // Sets the application name of Application() (the tool uses the reader's records).
  static void SetApplicationName(std::u16string_view name);

  // A profile over the user's store as it is opened at each call, or over a given store.
  explicit Profile(std::u16string root) : store_(nullptr), root_(std::move(root)) {}
  Profile(SettingsStore& store, std::u16string root) : store_(&store), root_(std::move(root)) {}

  SettingsStore& Store() const;
  const std::u16string& Root() const { return root_; }
  // The full key of a section: root + "\" + section (the root itself for an empty section).
  std::u16string SectionKey(std::u16string_view section) const;

  std::int32_t GetInt(std::u16string_view section, std::u16string_view name,
                      std::int32_t defaultValue) const;
  bool WriteInt(std::u16string_view section, std::u16string_view name, std::int32_t value) const;
  std::u16string GetString(std::u16string_view section, std::u16string_view name,
                           std::u16string_view defaultValue = {}) const;
  bool WriteString(std::u16string_view section, std::u16string_view name,
                   std::u16string_view value) const;
  std::optional<std::vector<std::uint8_t>> GetBinary(std::u16string_view section,
                                                     std::u16string_view name) const;
  bool WriteBinary(std::u16string_view section, std::u16string_view name,
                   std::span<const std::uint8_t> value) const;

 private:
  SettingsStore* store_;
  std::u16string root_;
};

// "Software\Tovin\" + application name.
std::u16string ApplicationRootKey(std::u16string_view applicationName);

}  // namespace tovin
