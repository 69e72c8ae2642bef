/*
 * Decides which of the elements that a note's mark leads to are notes. MarkLeadsTo collects the
 * targets, the main pass brackets those it meets with Begin and End, and End moves the short ones
 * to taken_, which Taken answers from. A heading empties open_, so no target open at that moment
 * is taken.
 */
#include "formats/epub/EpubInferredNotes.h"

namespace tovin {

void EpubInferredNotes::MarkLeadsTo(std::string_view target) {
  if (target.empty() || targets_.size() >= kMaxTargets) return;
  if (targets_.emplace(target).second) targetPaths_.emplace(target.substr(0, target.find('#')));
}

void EpubInferredNotes::Adopt(EpubInferredNotes& part) {
  targets_.merge(part.targets_);
  taken_.merge(part.taken_);
  targetPaths_.merge(part.targetPaths_);
}

const std::string& EpubInferredNotes::Key(std::string_view path, std::string_view id) {
  key_.assign(path);
  key_ += '#';
  key_ += id;
  return key_;
}

bool EpubInferredNotes::IsTarget(std::string_view path, std::string_view id) {
  return !targets_.empty() && targets_.contains(Key(path, id));
}

bool EpubInferredNotes::Taken(std::string_view path, std::string_view id) {
  return !taken_.empty() && taken_.contains(Key(path, id));
}

void EpubInferredNotes::Begin(std::string_view path, std::string_view id, std::size_t depth,
                              std::int64_t at, const Start& start) {
  open_.push_back({Key(path, id), depth, at, start});
}

void EpubInferredNotes::HeadingMet() { open_.clear(); }

const EpubInferredNotes::Start* EpubInferredNotes::End(std::size_t depth, std::int64_t at) {
  const Start* outermost = nullptr;
  // Targets end in the reverse order they began; an element can end more than one (a paragraph
  // with an id that begins with an anchor).
  while (!open_.empty() && open_.back().depth >= depth) {
    Open& target = open_.back();
    // A target begun at 1000 and ended at 5096 spans 4096 bytes and is taken; one byte more and it
    // stays text. The start is copied to ended_ because pop_back destroys it.
    if (at - target.at <= kMaxBytes) {
      taken_.insert(std::move(target.key));
      ended_ = target.start;
      outermost = &ended_;
    }
    open_.pop_back();
  }
  return outermost;
}

}  // namespace tovin
