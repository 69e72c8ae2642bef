#pragma once

#include <unicode/utypes.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

U_NAMESPACE_BEGIN
class BreakIterator;
U_NAMESPACE_END

namespace tovin {

// Where the sentences of one language end, by the sentence rules of ICU for that language, with
// the language's abbreviations ("Mr.", "т. е.") and initials ("J. R. R.") kept inside their
// sentence. A sentence with no end in sight is cut into pieces of at most kLongestPiece
// characters, so that speech never waits for a megabyte of text; the work per sentence stays
// bounded however long the paragraph.
class SentenceBreaks {
 public:
  static constexpr std::size_t kLongestPiece = 400;
  // What the caller hands beyond the longest piece, so that the rules see what follows a stop.
  static constexpr std::size_t kLookahead = 100;

  // language as a book or locale names it: "en", "ru-RU", "ru_RU"; an unknown one takes the
  // rules every language shares.
  explicit SentenceBreaks(std::string_view language);
  ~SentenceBreaks();
  SentenceBreaks(const SentenceBreaks&) = delete;
  SentenceBreaks& operator=(const SentenceBreaks&) = delete;

  // The length of the first sentence of text, its trailing spaces included; at least 1 for text
  // that is not empty. final says the text runs to the end of its paragraph; otherwise it holds
  // at least kLongestPiece + kLookahead characters.
  std::size_t FirstSentence(std::u16string_view text, bool final) const;

 private:
  // A stop after an abbreviation of the language, or after an initial.
  bool HoldsSentence(std::u16string_view text, std::size_t boundary) const;

  std::unique_ptr<icu::BreakIterator> iterator_;
  const std::vector<std::u16string_view>* abbreviations_;
};

}  // namespace tovin
