/*
 * Turns section and value names into keys of the settings store and converts between the callers'
 * types and the stored ones. Each read or write builds the section's full key and asks Store()
 * again for the store to use. The application's profile is one shared object, made on first use
 * from the executable's name unless a name was set before.
 */
#include "platform/Profile.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <memory>

#include "platform/SettingsStore.h"
#include "platform/Utf.h"

namespace tovin {

std::u16string ApplicationRootKey(std::u16string_view applicationName) {
  return u"Software\\Tovin\\" + std::u16string(applicationName);
}

std::u16string Profile::ExecutableName() {
  char path[PATH_MAX];
  // readlink adds no terminator, so the returned length alone bounds the text.
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return u"tovin-reader";
  std::filesystem::path exe(std::string(path, static_cast<std::size_t>(length)));
  return FromUtf8(exe.stem().string());
}

namespace {
std::unique_ptr<Profile>& ApplicationProfile() {
  static std::unique_ptr<Profile> profile;
  return profile;
}
}  // namespace

Profile& Profile::Application() {
  if (!ApplicationProfile())
    ApplicationProfile() = std::make_unique<Profile>(ApplicationRootKey(ExecutableName()));
  return *ApplicationProfile();
}

// This destroys the previous profile object, so references taken from Application() before the
// call must not be used after it.
void Profile::SetApplicationName(std::u16string_view name) {
  ApplicationProfile() = std::make_unique<Profile>(ApplicationRootKey(name));
}

SettingsStore& Profile::Store() const {
  // A store given at construction comes first, then the one from ThreadStore(), and the default
  // store last.
  if (store_) return *store_;
  if (SettingsStore* own = SettingsStore::ThreadStore()) return *own;
  return SettingsStore::Default();
}

std::u16string Profile::SectionKey(std::u16string_view section) const {
  if (section.empty()) return root_;
  return root_ + u"\\" + std::u16string(section);
}

std::int32_t Profile::GetInt(std::u16string_view section, std::u16string_view name,
                             std::int32_t defaultValue) const {
  std::optional<std::uint32_t> value = Store().ReadDword(SectionKey(section), name);
  // The store holds unsigned 32-bit values; -1 is written as 0xFFFFFFFF and the cast turns it back
  // into -1.
  return value ? static_cast<std::int32_t>(*value) : defaultValue;
}

bool Profile::WriteInt(std::u16string_view section, std::u16string_view name,
                       std::int32_t value) const {
  return Store().WriteDword(SectionKey(section), name, static_cast<std::uint32_t>(value));
}

std::u16string Profile::GetString(std::u16string_view section, std::u16string_view name,
                                  std::u16string_view defaultValue) const {
  // A value of another type also reads as none here, and so gives the default.
  std::optional<std::u16string> value = Store().ReadString(SectionKey(section), name);
  return value ? std::move(*value) : std::u16string(defaultValue);
}

bool Profile::WriteString(std::u16string_view section, std::u16string_view name,
                          std::u16string_view value) const {
  return Store().WriteString(SectionKey(section), name, value);
}

std::optional<std::vector<std::uint8_t>> Profile::GetBinary(std::u16string_view section,
                                                            std::u16string_view name) const {
  return Store().ReadBinary(SectionKey(section), name);
}

bool Profile::WriteBinary(std::u16string_view section, std::u16string_view name,
                          std::span<const std::uint8_t> value) const {
  return Store().WriteBinary(SectionKey(section), name, value);
}

}  // namespace tovin
