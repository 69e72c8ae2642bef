/*
 * Decides the reading direction from the language tag alone, by splitting it at hyphens and
 * underscores. The first four-letter part after the language settles the answer; without one, the
 * language is looked up in a list. The UTF-16 overload narrows its tag and leaves the decision to
 * the other.
 */
#include "core/LanguageDirection.h"

#include <algorithm>
#include <array>
#include <string>

namespace tovin {

bool LanguageReadsRightToLeft(std::string_view tag) {
  // Languages written in Hebrew, Arabic, Syriac, Thaana or N'Ko letters.
  static constexpr std::array<std::string_view, 15> kRightToLeft = {
      "ar", "arc", "ckb", "dv", "fa", "he", "iw", "ks", "nqo", "ps", "sd", "syr", "ug", "ur", "yi"};
  static constexpr std::array<std::string_view, 6> kScripts = {"arab", "hebr", "syrc",
                                                               "thaa", "nkoo", "adlm"};
  // Only the first 64 characters are copied and examined, however long the tag.
  std::string lower(tag.substr(0, std::min<std::size_t>(tag.size(), 64)));
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  std::string_view language;
  // An empty tag still makes one pass, giving an empty language that matches nothing.
  for (std::size_t start = 0; start <= lower.size();) {
    std::size_t end = std::min(lower.find_first_of("-_", start), lower.size());
    const std::string_view part = std::string_view(lower).substr(start, end - start);
    if (start == 0) {
      language = part;
    } else if (part.size() == 4) {
      // A script the tag names decides, whichever way.
      return std::find(kScripts.begin(), kScripts.end(), part) != kScripts.end();
    }
    start = end + 1;
  }
  return std::find(kRightToLeft.begin(), kRightToLeft.end(), language) != kRightToLeft.end();
}

bool LanguageReadsRightToLeft(std::u16string_view tag) {
  std::string narrow;
  // Units outside ASCII become '?', which is neither a separator nor in either list, so they
  // cannot produce a match.
  for (char16_t c : tag.substr(0, std::min<std::size_t>(tag.size(), 64)))
    narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return LanguageReadsRightToLeft(narrow);
}

}  // namespace tovin
