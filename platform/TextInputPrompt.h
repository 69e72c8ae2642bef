#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovin {

// The text-input dialog (146): a title, a label and one edit field.
class TextInputPrompt {
 public:
  virtual ~TextInputPrompt() = default;
  // The edited text on OK (it may be empty), nothing on Cancel.
  virtual std::optional<std::u16string> Ask(std::u16string_view title, std::u16string_view label,
                                            std::u16string_view text) = 0;
};

}  // namespace tovin
