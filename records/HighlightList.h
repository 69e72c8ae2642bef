#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/FilePos.h"
#include "records/Highlight.h"

namespace tovin {

// A book's highlights in their order (start, end, creation), as a set: a highlight of the same
// start, end and creation time replaces the one there. Finding those that reach into a stretch
// of the book costs a binary search and a walk over the ones that start before its end, so a
// page of a book with 100 000 highlights finds its own at once.
class HighlightList {
 public:
  // Takes highlights in any order; later copies of one identity win.
  void Assign(std::vector<Highlight> highlights);
  // Inserts in order, or replaces the highlight of the same identity; answers its index.
  std::size_t Insert(Highlight highlight);
  void Erase(std::size_t index);

  std::size_t Size() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  const Highlight& operator[](std::size_t index) const { return items_[index]; }
  Highlight& operator[](std::size_t index) { return items_[index]; }
  const std::vector<Highlight>& Items() const { return items_; }

  // The index of the highlight whose Key() this is.
  std::optional<std::size_t> FindKey(std::u16string_view key) const;
  // The first highlight starting at start (the oldest when several do).
  std::optional<std::size_t> FindStart(const FilePos& start) const;
  // The indexes, in order, of the highlights that share a character with from <= pos < to.
  std::vector<std::size_t> Overlapping(const FilePos& from, const FilePos& to) const;
  // The innermost (latest starting) highlight that holds pos.
  std::optional<std::size_t> At(const FilePos& pos) const;
  // The first highlight starting after pos, and the last starting before it.
  std::optional<std::size_t> StartAfter(const FilePos& pos) const;
  std::optional<std::size_t> StartBefore(const FilePos& pos) const;

 private:
  void RebuildReach(std::size_t from);

  std::vector<Highlight> items_;
  // reach_[i]: the latest end of items 0..i, so that a walk backwards knows where to stop.
  std::vector<FilePos> reach_;
};

}  // namespace tovin
