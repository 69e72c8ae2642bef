#include "layout/PageTrail.h"

namespace tovin {

void PageTrail::Record(const Turn& turn) {
  // A page laid out again replaces what was kept of it.
  Forget(turn.start);
  if (turns_.size() >= kKept) turns_.erase(turns_.begin());
  turns_.push_back(turn);
}

const PageTrail::Turn* PageTrail::Before(const FilePos& next) const {
  for (auto it = turns_.rbegin(); it != turns_.rend(); ++it)
    if (it->next == next) return &*it;
  return nullptr;
}

void PageTrail::Forget(const FilePos& start) {
  std::erase_if(turns_, [&](const Turn& turn) { return turn.start == start; });
}

}  // namespace tovin
