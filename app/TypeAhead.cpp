#include "app/TypeAhead.h"

#include <algorithm>

#include "core/TextHelpers.h"

namespace tovin {

int TypeAhead::Type(char16_t letter, const std::vector<std::u16string>& rows, int current) {
  typed_ += ToLower(std::u16string_view(&letter, 1));
  const bool repeated =
      std::all_of(typed_.begin(), typed_.end(), [&](char16_t c) { return c == typed_.front(); });
  // A letter repeated looks past the current row; a longer prefix may still fit the current row.
  const std::u16string prefix = repeated ? typed_.substr(0, 1) : typed_;
  const int count = static_cast<int>(rows.size());
  const int first = std::max(current, 0) + (repeated && current >= 0 ? 1 : 0);
  for (int k = 0; k < count; ++k) {
    const int row = (first + k) % count;
    if (ToLower(rows[static_cast<std::size_t>(row)]).starts_with(prefix)) return row;
  }
  return -1;
}

}  // namespace tovin
