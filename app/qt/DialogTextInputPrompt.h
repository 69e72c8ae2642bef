#pragma once

#include "platform/TextInputPrompt.h"

class QWidget;

namespace tovin {

// Asks with the text-input dialog over a parent window.
class DialogTextInputPrompt : public TextInputPrompt {
 public:
  explicit DialogTextInputPrompt(QWidget* parent) : parent_(parent) {}
  std::optional<std::u16string> Ask(std::u16string_view title, std::u16string_view label,
                                    std::u16string_view text) override;

 private:
  QWidget* parent_;
};

}  // namespace tovin
