#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace tovin {

// One argument of a printf-style format: an integer or a string. Strings are UTF-16, or UTF-8
// when given as char text.
class FormatArg {
 public:
  template <typename T>
  requires std::is_integral_v<T> FormatArg(T value)
      : integer_(static_cast<std::int64_t>(value)), isInteger_(true) {}
  FormatArg(const char16_t* text) : text_(text ? text : u"(null)") {}
  FormatArg(std::u16string_view text) : text_(text) {}
  FormatArg(const std::u16string& text) : text_(text) {}
  FormatArg(const char* text);
  FormatArg(const std::string& text);

  bool IsInteger() const { return isInteger_; }
  std::int64_t Integer() const { return integer_; }
  std::u16string_view Text() const { return text_; }

 private:
  std::u16string converted_;
  std::u16string_view text_;
  std::int64_t integer_ = 0;
  bool isInteger_ = false;
};

// printf-style formatting: %d %i %u %x %X %c %s %% with flags "-0+ #", width, precision and the
// length modifiers h, l, ll (accepted and ignored: integers are formatted by their value).
// A %s given an integer, or a number given a string, prints nothing. The result is cut at
// maxLength characters.
std::u16string FormatText(std::u16string_view format, std::initializer_list<FormatArg> args,
                          std::size_t maxLength = std::u16string::npos);

}  // namespace tovin
