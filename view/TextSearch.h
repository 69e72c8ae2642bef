#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/FilePos.h"

namespace tovin {

class Document;

// The Knuth-Morris-Pratt failure table of a pattern: n + 1 entries, the first -1.
std::vector<int> FailureTable(std::u16string_view pattern);
// Where the pattern first occurs in text at or after from, scanning with its failure table; -1
// when it does not.
int FindWithTable(std::u16string_view text, std::size_t from, std::u16string_view pattern,
                  std::span<const int> table);

// "Find..." and "Find next": the pattern, the match-case flag and where the next attempt starts.
// Matching runs within one paragraph at a time, so a match never spans a paragraph end; without
// match case both the pattern and the text are lower-cased first.
class TextSearch {
 public:
  // Nothing to continue: the next attempt lies at the end of the body.
  void Reset(const FilePos& end) { position_ = end; }
  // The find dialog closed with "Find Next": the search begins again at the top of body.
  void Start(std::u16string_view text, bool matchCase, int body);

  // True when one step has paragraphs left to look at (it then takes a while: the wait cursor).
  bool HasParagraphsLeft(Document& document) const;
  // One step from the current position: the match, which becomes the position, or nothing, and
  // the position moves past the body's last paragraph.
  std::optional<FilePos> Step(Document& document);
  // "Find next": moves past the last match (matches do not overlap) when that still lies before
  // the end of the body; false when there is nothing to continue.
  bool Advance(Document& document);
  bool CanFindNext(Document& document) const;

  const std::u16string& Pattern() const { return pattern_; }
  bool MatchCase() const { return matchCase_; }
  const FilePos& Position() const { return position_; }

 private:
  std::u16string SearchedPattern() const;

  FilePos position_;
  std::u16string pattern_;
  bool matchCase_ = false;
};

}  // namespace tovin
