/*
 * Keeps one book's highlights sorted and free of duplicates, beside a running maximum of their
 * ends, and answers position lookups by binary search. Assign, Insert and Erase each end in
 * RebuildReach, because Overlapping relies on reach_ matching items_ index for index. At builds on
 * Overlapping; the lookups by start need items_ alone.
 */
#include "records/HighlightList.h"

#include <algorithm>

namespace tovin {

namespace {

bool StartsBefore(const Highlight& h, const FilePos& pos) { return h.start < pos; }

}  // namespace

void HighlightList::Assign(std::vector<Highlight> highlights) {
  // A stable sort keeps the later of two copies of one identity behind the earlier.
  std::stable_sort(highlights.begin(), highlights.end());
  items_.clear();
  items_.reserve(highlights.size());
  for (Highlight& h : highlights) {
    // After sorting, a neighbour that is not less has the same identity, so the later copy
    // overwrites the earlier.
    if (!items_.empty() && !(items_.back() < h))
      items_.back() = std::move(h);
    else
      items_.push_back(std::move(h));
  }
  RebuildReach(0);
}

std::size_t HighlightList::Insert(Highlight highlight) {
  auto at = std::lower_bound(items_.begin(), items_.end(), highlight);
  const auto index = static_cast<std::size_t>(at - items_.begin());
  if (at != items_.end() && !(highlight < *at))
    *at = std::move(highlight);
  else
    items_.insert(at, std::move(highlight));
  // Entries before index cover only items that did not move, so they stay valid.
  RebuildReach(index);
  return index;
}

void HighlightList::Erase(std::size_t index) {
  if (index >= items_.size()) return;
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  RebuildReach(index);
}

// Running maximum, continued from reach_[from - 1]: ends 10, 4, 12 give 10, 10, 12. It never
// falls, which is what lets Overlapping search it by halves.
void HighlightList::RebuildReach(std::size_t from) {
  reach_.resize(items_.size());
  for (std::size_t i = from; i < items_.size(); ++i)
    reach_[i] = i == 0 ? items_[i].end : std::max(reach_[i - 1], items_[i].end);
}

std::optional<std::size_t> HighlightList::FindKey(std::u16string_view key) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Key() == key) return i;
  return std::nullopt;
}

std::optional<std::size_t> HighlightList::FindStart(const FilePos& start) const {
  auto at = std::lower_bound(items_.begin(), items_.end(), start, StartsBefore);
  if (at == items_.end() || at->start != start) return std::nullopt;
  return static_cast<std::size_t>(at - items_.begin());
}

std::vector<std::size_t> HighlightList::Overlapping(const FilePos& from, const FilePos& to) const {
  std::vector<std::size_t> found;
  // Those starting at or after to cannot reach into the stretch; of the others, those before
  // the first whose reach passes from cannot either.
  const auto limit = static_cast<std::size_t>(
      std::lower_bound(items_.begin(), items_.end(), to, StartsBefore) - items_.begin());
  // Items 0-10, 2-4 and 5-12 asked for 6 to 7 give limit 3 and first 0; the loop then drops the
  // second, which ends at 4. Empty highlights are dropped too.
  const auto first = static_cast<std::size_t>(
      std::upper_bound(reach_.begin(), reach_.begin() + static_cast<std::ptrdiff_t>(limit), from) -
      reach_.begin());
  for (std::size_t i = first; i < limit; ++i)
    if (from < items_[i].end && items_[i].start < items_[i].end) found.push_back(i);
  return found;
}

// Asks for the one-character stretch at pos; the answer is in start order, so its last index
// starts latest. Ends are exclusive: 3-8 holds 7, not 8.
std::optional<std::size_t> HighlightList::At(const FilePos& pos) const {
  FilePos next = pos;
  ++next.offset;
  const std::vector<std::size_t> found = Overlapping(pos, next);
  if (found.empty()) return std::nullopt;
  return found.back();
}

std::optional<std::size_t> HighlightList::StartAfter(const FilePos& pos) const {
  auto at = std::upper_bound(items_.begin(), items_.end(), pos,
                             [](const FilePos& p, const Highlight& h) { return p < h.start; });
  if (at == items_.end()) return std::nullopt;
  return static_cast<std::size_t>(at - items_.begin());
}

std::optional<std::size_t> HighlightList::StartBefore(const FilePos& pos) const {
  auto at = std::lower_bound(items_.begin(), items_.end(), pos, StartsBefore);
  // With nothing before pos, the subtraction below would wrap around.
  if (at == items_.begin()) return std::nullopt;
  return static_cast<std::size_t>(at - items_.begin()) - 1;
}

}  // namespace tovin
