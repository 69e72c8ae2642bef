#pragma once

#include <string_view>

namespace tovin {

// Whether text in the language of a tag ("he", "ar-EG", "fa_IR", "ur"; case ignored) reads from
// right to left. A tag that names a script says so by it ("az-Arab", "uz-Latn").
bool LanguageReadsRightToLeft(std::u16string_view tag);
bool LanguageReadsRightToLeft(std::string_view tag);

}  // namespace tovin
