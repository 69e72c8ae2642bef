/*
 * Gives control texts their Alt letters in two passes: the first reserves the letters that texts
 * bring along, the second hands out free ones in order. Reserving comes first because a later
 * text's own letter must block an earlier text's choice. Upper and lower case count as one letter.
 */
#include "app/Mnemonics.h"

#include <array>
#include <optional>

namespace tovin {

namespace {

bool IsLetterOrDigit(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

char16_t Folded(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// The letter after the text's own single "&", if it has one.
std::optional<char16_t> OwnMnemonic(const std::u16string& text) {
  for (std::size_t k = 0; k + 1 < text.size(); ++k) {
    if (text[k] != u'&') continue;
    if (text[k + 1] == u'&') {
      ++k;
      continue;
    }
    return Folded(text[k + 1]);
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::u16string> WithMnemonics(const std::vector<std::u16string>& texts) {
  std::array<bool, 128> taken{};
  std::vector<bool> own(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (std::optional<char16_t> letter = OwnMnemonic(texts[i])) {
      own[i] = true;
      if (*letter < taken.size()) taken[*letter] = true;
    }
  std::vector<std::u16string> result = texts;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (own[i]) continue;
    const std::u16string& text = texts[i];
    std::optional<std::size_t> place;
    // For "Save" beside "&Stop", s is taken: the round over word starts finds nothing, and the
    // round over all letters gives "S&ave".
    for (bool wordStartsOnly : {true, false}) {
      for (std::size_t k = 0; k < text.size() && !place; ++k) {
        const bool wordStart = k == 0 || !IsLetterOrDigit(text[k - 1]);
        // IsLetterOrDigit is tested before the lookup because it keeps the index into taken within
        // ASCII.
        if (IsLetterOrDigit(text[k]) && (wordStart || !wordStartsOnly) && !taken[Folded(text[k])])
          place = k;
      }
      if (place) break;
    }
    if (!place) continue;
    taken[Folded(text[*place])] = true;
    result[i].insert(*place, 1, u'&');
  }
  return result;
}

}  // namespace tovin
