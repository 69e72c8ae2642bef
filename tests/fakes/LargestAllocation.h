#pragma once

#include <cstddef>

namespace tovin::testing {

// The largest single allocation made, by any code in the process, while one of these lives, and
// the bytes of all of them together: the sanitizer's malloc hook sees every allocation, the
// libraries' too. Only one lives at a time. Without AddressSanitizer there is no hook:
// Watching() is false and both stay 0.
class LargestAllocation {
 public:
  LargestAllocation();
  ~LargestAllocation();
  LargestAllocation(const LargestAllocation&) = delete;
  LargestAllocation& operator=(const LargestAllocation&) = delete;

  static bool Watching();
  std::size_t Largest() const;
  std::size_t Total() const;
};

}  // namespace tovin::testing
