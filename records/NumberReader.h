#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace tovin {

// White space as the C library skips it before a number.
inline bool IsRecordSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The numbers of stored records: reads an integer as "%d" does: leading white space, an optional
// sign, at least one digit. Values beyond 64 bits saturate.
class NumberReader {
 public:
  explicit NumberReader(std::u16string_view text) : text_(text) {}

  std::optional<std::int64_t> Number() {
    std::size_t at = at_;
    while (at < text_.size() && IsRecordSpace(text_[at])) ++at;
    bool negative = false;
    if (at < text_.size() && (text_[at] == u'-' || text_[at] == u'+'))
      negative = text_[at++] == u'-';
    std::size_t digits = at;
    std::int64_t value = 0;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() / 10 - 1;
    while (at < text_.size() && text_[at] >= u'0' && text_[at] <= u'9') {
      if (value < kMax) value = value * 10 + (text_[at] - u'0');
      ++at;
    }
    if (at == digits) return std::nullopt;
    at_ = at;
    return negative ? -value : value;
  }

  std::optional<std::int32_t> Int() {
    std::optional<std::int64_t> value = Number();
    if (!value) return std::nullopt;
    constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(*value < kLow ? kLow : *value > kHigh ? kHigh : *value);
  }

  // "%u": a negative number wraps around as the C library does.
  std::optional<std::uint32_t> Unsigned() {
    std::optional<std::int64_t> value = Number();
    if (!value) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
  }

  bool Comma() {
    if (at_ >= text_.size() || text_[at_] != u',') return false;
    ++at_;
    return true;
  }

  std::u16string_view Rest() const { return text_.substr(at_); }

 private:
  std::u16string_view text_;
  std::size_t at_ = 0;
};

}  // namespace tovin
