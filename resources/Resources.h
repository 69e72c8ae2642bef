#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace tovin {

struct ResourceEntry {
  const char* name;
  const unsigned char* data;
  std::size_t size;
};

namespace resources_data {
extern const ResourceEntry kEntries[];
}

// The bytes of a resource compiled into the program (a file of resources/data/), empty when
// there is no resource of that name.
std::span<const unsigned char> FindResource(std::string_view name);

}  // namespace tovin
