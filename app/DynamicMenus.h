#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dict/DictionaryList.h"
#include "platform/SettingsStore.h"
#include "records/BookNaming.h"

namespace tovin {

// One item of a popup the frame fills when it opens.
struct DynamicItem {
  unsigned id = 0;
  std::u16string text;
  bool checked = false;
  bool enabled = true;
  bool separator = false;
};

// The "Recent Files" popup: rebuilt only when the newest stored book changed since it was built.
class RecentFilesMenu {
 public:
  // How a path is named in the popup: "Title — Author", or its file name.
  using Namer = std::function<std::u16string(const std::u16string& path)>;
  explicit RecentFilesMenu(Namer name = BookCaptionOf) : name_(std::move(name)) {}

  // paths newest first, newest the time stamp of the newest record (none without records).
  // True when the popup must be rebuilt from Items().
  bool Refresh(std::vector<std::u16string> paths, std::optional<std::uint64_t> newest);
  const std::vector<DynamicItem>& Items() const { return items_; }
  // The path of recent-file command 500 + index, or nothing.
  std::optional<std::u16string> PathOf(unsigned index) const;

 private:
  Namer name_;
  std::optional<std::uint64_t> stamp_;
  std::vector<std::u16string> paths_;
  std::vector<DynamicItem> items_;
};

// The profile items of the "Colors..." popup: "Default" (610), then one radio item per value of
// "Colors" whose name is a decimal number n and whose data is a string, in store order.
std::vector<DynamicItem> ProfileMenuItems(const std::vector<StoredValue>& coloursValues,
                                          int currentProfile);

// The "Dictionaries" popup: one item per list entry (509 + index, the active one checked), as
// many as the commands reach, then a separator and "Configure..." (32790).
std::vector<DynamicItem> DictionaryMenuItems(const DictionaryList& list);

}  // namespace tovin
