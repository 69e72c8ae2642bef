/*
 * Builds the items of three popups whose contents depend on stored data. An item's command id is
 * the first id of its range plus an index or profile number, so the id alone leads back to what
 * was chosen. RecentFilesMenu keeps its items between openings, while the other two are built
 * afresh on each call.
 */
#include "app/DynamicMenus.h"

#include <algorithm>

#include "resources/CommandIds.h"
#include "settings/ColorProfile.h"

namespace tovin {

namespace {

// Value names are read into 16 characters and profile names into 128 bytes of UTF-16.
constexpr std::size_t kMaxValueName = 15;
constexpr std::size_t kMaxProfileName = 63;

// Answers the profile number a value name stands for, or nothing when it has other characters or
// exceeds the command range. Leading zeros are accepted, so "007" is 7.
std::optional<int> DecimalName(const std::u16string& name) {
  if (name.empty() || name.size() > kMaxValueName) return std::nullopt;
  long long value = 0;
  for (char16_t c : name) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
    // Tested at each digit, which also keeps value from overflowing.
    if (value > static_cast<long long>(command::kProfileLast - command::kProfileFirst))
      return std::nullopt;
  }
  return static_cast<int>(value);
}

}  // namespace

bool RecentFilesMenu::Refresh(std::vector<std::u16string> paths,
                              std::optional<std::uint64_t> newest) {
  // Replaced even when the items are kept, so PathOf answers from the latest list.
  paths_ = std::move(paths);
  // Without a stamp there is nothing to compare, so the items are rebuilt.
  if (newest && stamp_ == newest) return false;
  stamp_ = newest;
  items_.clear();
  for (std::size_t i = 0; i < paths_.size(); ++i)
    items_.push_back({static_cast<unsigned>(command::kRecentFirst + i), name_(paths_[i])});
  // A disabled placeholder, so that the popup is not empty.
  if (items_.empty()) items_.push_back({1, u"No Files", false, false});
  return true;
}

std::optional<std::u16string> RecentFilesMenu::PathOf(unsigned index) const {
  if (index >= paths_.size()) return std::nullopt;
  return paths_[index];
}

std::vector<DynamicItem> ProfileMenuItems(const std::vector<StoredValue>& coloursValues,
                                          int currentProfile) {
  std::vector<DynamicItem> items = {{command::kProfileFirst, u"Default", currentProfile == 0}};
  bool highContrast = false;
  for (const StoredValue& value : coloursValues) {
    std::optional<int> number = DecimalName(value.name);
    std::optional<std::u16string> text = value.AsString();
    if (!number || !text) continue;
    // A profile numbered 0 does not count here, whatever its text.
    highContrast = highContrast || (*number != 0 && *text == kHighContrastProfile);
    items.push_back({static_cast<unsigned>(command::kProfileFirst + *number),
                     text->substr(0, kMaxProfileName), *number == currentProfile});
  }
  // Offered as a command of its own only while no stored profile has that name.
  if (!highContrast)
    items.push_back({command::kHighContrast, std::u16string(kHighContrastProfile)});
  return items;
}

std::vector<DynamicItem> DictionaryMenuItems(const DictionaryList& list) {
  std::vector<DynamicItem> items;
  // Both ends of the id range are usable, hence the one added; entries beyond it would run into
  // other commands' ids.
  const std::size_t shown = std::min<std::size_t>(
      list.entries.size(), command::kDictionaryLast - command::kDictionaryFirst + 1);
  for (std::size_t i = 0; i < shown; ++i)
    items.push_back({static_cast<unsigned>(command::kDictionaryFirst + i),
                     DictionaryLabel(list.entries[i]), static_cast<int>(i) == list.active});
  // No separator when there are no entries to set apart.
  if (!items.empty()) items.push_back({0, {}, false, true, true});
  items.push_back({command::kConfigureDictionaries, u"Configure..."});
  return items;
}

}  // namespace tovin
