#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "formats/markup/ParagraphAssembler.h"
#include "formats/markup/StringViewHash.h"

namespace tovin {

// The notes of an EPUB book that do not say they are notes: elements that a note's mark (a
// superscript link, a link of a note-mark class, a noteref) leads to. Such a target is either
// the element with the id, or, when the id sits on an inline element at the very start of a
// paragraph (an empty anchor, a span round the note's number), that paragraph from the anchor
// on.
//
// A mark may as well lead to a whole chapter, and at the start of an element nothing tells how
// much it holds. So the main pass reads a target into the text as usual and, when it ends, takes
// it back out for the notes only if it proved a note: it spans at most kMaxBytes of its member
// and holds no heading. The notes pass then reads the targets the main pass took.
class EpubInferredNotes {
 public:
  static constexpr std::int64_t kMaxBytes = 4096;
  static constexpr std::size_t kMaxTargets = 1u << 20;

  // What the text was when a target began: what taking it out goes back to.
  struct Start {
    ParagraphAssembler::Mark paragraphs;
    bool coverPending = false;
    std::size_t lists = 0;  // lists open, and the next number of the innermost
    int listNext = 0;
  };

  // A mark leads to target, "path#id"; nothing for an empty one, or once kMaxTargets are known.
  void MarkLeadsTo(std::string_view target);
  // Whether a mark has led to the element of that id in the member at path.
  bool IsTarget(std::string_view path, std::string_view id);
  // Whether the main pass took that element for a note.
  bool Taken(std::string_view path, std::string_view id);

  // The main pass met a target at byte offset at of its member: it ends with the element that
  // is open at depth (counted from 1 at the outermost).
  void Begin(std::string_view path, std::string_view id, std::size_t depth, std::int64_t at,
             const Start& start);
  // Whether the main pass has targets open.
  bool Pending() const { return !open_.empty(); }
  // A heading began: no target open now is a note.
  void HeadingMet();
  // The element open at depth ended at byte offset at. When it ends targets that proved notes,
  // they are taken and the answer is where the outermost of them began; else null.
  const Start* End(std::size_t depth, std::int64_t at);
  // Targets a member leaves open (it broke off) stay in the text.
  void StartMember() { open_.clear(); }

  // Whether a mark has led into the member at path.
  bool LeadsInto(std::string_view path) const { return targetPaths_.contains(path); }
  // Whether what part, reading a later member on its own, learnt can be taken over as if it had
  // been learnt here: the marks known here and there together stay within kMaxTargets.
  bool CanAdopt(const EpubInferredNotes& part) const {
    return targets_.size() + part.targets_.size() <= kMaxTargets;
  }
  void Adopt(EpubInferredNotes& part);

 private:
  struct Open {
    std::string key;
    std::size_t depth;
    std::int64_t at;
    Start start;
  };
  const std::string& Key(std::string_view path, std::string_view id);

  std::unordered_set<std::string, StringViewHash, std::equal_to<>> targets_;
  std::unordered_set<std::string, StringViewHash, std::equal_to<>> taken_;
  std::unordered_set<std::string, StringViewHash, std::equal_to<>> targetPaths_;  // of targets_
  std::vector<Open> open_;
  Start ended_;
  std::string key_;
};

}  // namespace tovin
