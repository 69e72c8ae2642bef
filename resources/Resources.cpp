/*
 * Finds compiled-in resources by a linear search of a table ended by a null name.
 */
#include "resources/Resources.h"

namespace tovin {

std::span<const unsigned char> FindResource(std::string_view name) {
  for (const ResourceEntry* entry = resources_data::kEntries; entry->name; ++entry) {
    if (name == entry->name) return {entry->data, entry->size};
  }
  return {};
}

}  // namespace tovin
