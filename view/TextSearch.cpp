/*
 * Finds a pattern in one body of a book, paragraph by paragraph, with a failure-table scan. Step
 * builds the table, lets the text file skip paragraphs that cannot hold the pattern's first plain
 * word, and scans the others. The position ties the calls together: Step leaves it on the match,
 * and Advance has to move it on before the next Step, which would otherwise find the same match
 * again.
 */
#include "view/TextSearch.h"

#include <algorithm>

#include "core/Document.h"
#include "core/TextFile.h"
#include "core/TextHelpers.h"

namespace tovin {

// Entry k is the pattern index to try after a mismatch at k; -1 means going on to the next text
// character. Where the fallback character equals the one that just failed, its own fallback is
// stored instead, so "aab" gives -1, -1, 1, 0.
std::vector<int> FailureTable(std::u16string_view p) {
  const int n = static_cast<int>(p.size());
  std::vector<int> t(static_cast<std::size_t>(n) + 1);
  t[0] = -1;
  int k = -1;
  for (int j = 0; j < n; ++j) {
    while (k >= 0 && p[j] != p[k]) k = t[k];
    ++k;
    t[j + 1] = j + 1 < n && k < n && p[j + 1] == p[k] ? t[k] : k;
  }
  return t;
}

int FindWithTable(std::u16string_view text, std::size_t from, std::u16string_view p,
                  std::span<const int> t) {
  const int n = static_cast<int>(p.size());
  if (n == 0 || t.size() != p.size() + 1) return -1;
  int k = 0;
  // The scan does not step back in the text. For "aab" in "aaab" the third a fails against b, k
  // falls to t[2] = 1, and the match completes at index 3, giving 4 - 3 = 1.
  for (std::size_t a = from; a < text.size(); ++a) {
    while (k >= 0 && text[a] != p[k]) k = t[k];
    if (++k == n) return static_cast<int>(a + 1) - n;
  }
  return -1;
}

namespace {

// The first run of the pattern's characters that every paragraph's text shows as the units its
// bytes make: above U+0020 (white space may be made of other bytes), no soft hyphen (dropped),
// surrogate or U+FFFD (what bad bytes make).
std::u16string_view ScannedWord(std::u16string_view pattern) {
  auto plain = [](char16_t c) {
    return c > 0x20 && c != 0x00AD && (c < 0xD800 || c > 0xDFFF) && c < 0xFFFD;
  };
  auto first = std::find_if(pattern.begin(), pattern.end(), plain);
  // "two words" gives "two". A pattern without plain characters gives an empty word, and Step then
  // loads each paragraph in turn.
  auto last = std::find_if_not(first, pattern.end(), plain);
  return pattern.substr(static_cast<std::size_t>(first - pattern.begin()),
                        static_cast<std::size_t>(last - first));
}

}  // namespace

void TextSearch::Start(std::u16string_view text, bool matchCase, int body) {
  matchCase_ = matchCase;
  pattern_ = matchCase ? std::u16string(text) : ToLower(text);
  position_ = {0, 0, body};
}

std::u16string TextSearch::SearchedPattern() const {
  return matchCase_ ? pattern_ : ToLower(pattern_);
}

bool TextSearch::HasParagraphsLeft(Document& document) const {
  const int body = position_.body;
  return position_.para < document.TextFileFor(body).ParagraphCount(body);
}

std::optional<FilePos> TextSearch::Step(Document& document) {
  const std::u16string p = SearchedPattern();
  const int body = position_.body;
  const int count = document.TextFileFor(body).ParagraphCount(body);
  if (p.empty() || position_.para < 0 || position_.offset < 0) {
    position_ = {count, 0, body};
    return std::nullopt;
  }
  const std::vector<int> table = FailureTable(p);
  const std::u16string_view word = ScannedWord(p);
  TextFile& file = document.TextFileFor(body);
  std::u16string lower;
  for (int para = position_.para; para < count; ++para) {
    // Paragraphs whose bytes cannot hold the word cannot hold the pattern.
    if (!word.empty()) para = std::max(para, file.NextCandidate(body, para, word, matchCase_));
    // NextCandidate may have moved para on since the loop's own test, so the bound is checked
    // again before the paragraph is loaded.
    if (para >= count) break;
    const Paragraph paragraph = document.GetParagraph(body, para);
    std::u16string_view text = paragraph.Text();
    if (!matchCase_) {
      lower = ToLower(text);
      text = lower;
    }
    // The stored offset belongs to the paragraph the search resumes in; later ones are scanned
    // from their first character.
    const std::size_t from =
        para == position_.para ? static_cast<std::size_t>(position_.offset) : 0;
    const int at = FindWithTable(text, from, p, table);
    if (at >= 0) {
      position_ = {para, at, body};
      return position_;
    }
  }
  position_ = {count, 0, body};
  return std::nullopt;
}

bool TextSearch::CanFindNext(Document& document) const {
  if (pattern_.empty()) return false;
  const int body = position_.body;
  // A 4-character match at offset 10 would resume at offset 14 of the same paragraph.
  const FilePos next{position_.para, position_.offset + static_cast<int>(pattern_.size()), body};
  return next < FilePos{document.TextFileFor(body).ParagraphCount(body), 0, body};
}

bool TextSearch::Advance(Document& document) {
  if (!CanFindNext(document)) return false;
  position_.offset += static_cast<int>(pattern_.size());
  return true;
}

}  // namespace tovin
