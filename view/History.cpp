/*
 * Keeps the back and forward positions in one list split by a cursor. Back and Forward swap the
 * page on screen with an entry, so moving does not change the list's length.
 */
#include "view/History.h"

#include <iterator>
#include <utility>

namespace tovin {

void History::Push(const FilePos& pageStart) {
  entries_.erase(cursor_, entries_.end());
  entries_.push_back(pageStart);
  if (entries_.size() > kLimit) entries_.pop_front();
  // Set last, because the erase above may have invalidated the cursor.
  cursor_ = entries_.end();
}

void History::Clear() {
  entries_.clear();
  cursor_ = entries_.end();
}

bool History::CanBack() const { return !entries_.empty() && !CursorIsFirst(); }

// With A and B listed, the cursor at the end and C on screen, this answers B and leaves A, C with
// the cursor at C.
FilePos History::StepBack(const FilePos& inHand) {
  --cursor_;
  return std::exchange(*cursor_, inHand);
}

std::optional<FilePos> History::Back(const FilePos& onScreen) {
  if (!CanBack()) return std::nullopt;
  return StepBack(onScreen);
}

std::optional<FilePos> History::Forward(const FilePos& onScreen) {
  if (!CanForward()) return std::nullopt;
  FilePos target = std::exchange(*cursor_, onScreen);
  ++cursor_;
  return target;
}

std::optional<FilePos> History::ReturnFromSecondary(const FilePos& onScreen) {
  if (onScreen.body != -1 || entries_.empty()) return std::nullopt;
  FilePos inHand = onScreen;
  while (inHand.body == -1 && CanBack()) inHand = StepBack(inHand);
  // Can still be a body -1 position when every entry passed was one.
  return inHand;
}

void History::RemoveBody(int body) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->body != body) {
      ++it;
      continue;
    }
    // Compared before erasing, as erase invalidates the iterator to the removed entry.
    const bool atCursor = it == cursor_;
    it = entries_.erase(it);
    if (atCursor) cursor_ = it;
  }
}

std::optional<FilePos> History::LatestBookPosition() const {
  for (auto it = cursor_; it != entries_.begin();) {
    --it;
    if (it->body != -1) return *it;
  }
  return std::nullopt;
}

std::size_t History::CursorIndex() const {
  return static_cast<std::size_t>(std::distance(entries_.begin(), List::const_iterator(cursor_)));
}

}  // namespace tovin
