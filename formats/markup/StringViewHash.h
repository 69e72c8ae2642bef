#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace tovin {

// The hash of a map keyed by std::string that is looked up by std::string_view, with
// std::equal_to<>, so that a lookup builds no string.
struct StringViewHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

}  // namespace tovin
