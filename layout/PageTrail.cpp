/*
 * Remembers recent forward turns in a bounded list searched newest first, and one run of
 * paragraphs that is either merged with or replaced.
 */
#include "layout/PageTrail.h"

#include <algorithm>

namespace tovin {

void PageTrail::Record(const Turn& turn) {
  // A page laid out again replaces what was kept of it.
  Forget(turn.start);
  // Dropping the oldest before the push holds the list to 256 turns.
  if (turns_.size() >= kKept) turns_.erase(turns_.begin());
  turns_.push_back(turn);
}

const PageTrail::Turn* PageTrail::Before(const FilePos& next) const {
  for (auto it = turns_.rbegin(); it != turns_.rend(); ++it)
    if (it->next == next) return &*it;
  return nullptr;
}

void PageTrail::Unbroken(int body, int first, int end) {
  if (first >= end) return;
  // Runs that only touch merge too: 3 to 5 and 5 to 9 give 3 to 9.
  if (unbroken_.body == body && first <= unbroken_.end && unbroken_.first <= end) {
    unbroken_.first = std::min(unbroken_.first, first);
    unbroken_.end = std::max(unbroken_.end, end);
  } else {
    unbroken_ = {body, first, end};
  }
}

void PageTrail::Forget(const FilePos& start) {
  std::erase_if(turns_, [&](const Turn& turn) { return turn.start == start; });
}

}  // namespace tovin
