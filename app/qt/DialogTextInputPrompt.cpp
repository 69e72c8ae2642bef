/*
 * Answers a request for text by running InputDialog over the stored parent widget and handing its
 * result on unchanged.
 */
#include "app/qt/DialogTextInputPrompt.h"

#include "app/qt/InputDialog.h"

namespace tovin {

std::optional<std::u16string> DialogTextInputPrompt::Ask(std::u16string_view title,
                                                         std::u16string_view label,
                                                         std::u16string_view text) {
  return InputDialog::Run(parent_, title, label, text);
}

}  // namespace tovin
