#pragma once

#include <cstddef>
#include <list>
#include <optional>

#include "core/FilePos.h"

namespace tovin {

// The back/forward list of the reading view. Entries before the cursor lead back; the cursor
// entry and those after it lead forward; the page on screen is not in the list.
class History {
 public:
  static constexpr std::size_t kLimit = 100;

  History() = default;
  // The cursor points into the list, so a copy would point into the wrong one.
  History(const History&) = delete;
  History& operator=(const History&) = delete;

  // Drops the cursor entry and everything after it, appends the page start and forgets the
  // oldest entry beyond the limit. The cursor becomes none.
  void Push(const FilePos& pageStart);
  void Clear();

  bool CanBack() const;
  bool CanForward() const { return cursor_ != entries_.end(); }
  // Moves the cursor back and answers the position to show; the entry keeps the position that
  // was on screen. Nothing when there is nothing before the cursor.
  std::optional<FilePos> Back(const FilePos& onScreen);
  // Answers the cursor entry's position, keeps the position on screen in it and moves on.
  std::optional<FilePos> Forward(const FilePos& onScreen);
  // Goes back, exchanging positions as Back does, until a position outside body -1 is in hand
  // or the first entry is reached; answers the position in hand. Nothing when the page is not in
  // body -1 or the list is empty.
  std::optional<FilePos> ReturnFromSecondary(const FilePos& onScreen);
  // Removes every entry in the body; a removed cursor entry passes the cursor to its successor.
  void RemoveBody(int body);
  // The latest entry before the cursor that is not in body -1.
  std::optional<FilePos> LatestBookPosition() const;

  std::size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  // The entries, oldest first, and the cursor's index (Size() for none); for tests and display.
  std::list<FilePos> Entries() const { return entries_; }
  std::size_t CursorIndex() const;

 private:
  using List = std::list<FilePos>;
  bool CursorIsFirst() const { return cursor_ == entries_.begin(); }
  // One step back with the exchange; the caller has checked CanBack.
  FilePos StepBack(const FilePos& inHand);

  List entries_;
  List::iterator cursor_ = entries_.end();
};

}  // namespace tovin
