/*
 * Chooses the contents entry a section or bookmark jump lands on. The functions keep no state:
 * BookState::Find proposes an index, and each function then checks it against the entry count and
 * the page edge before answering.
 */
#include "view/EntryNavigation.h"

#include "records/BookState.h"

namespace tovin {

std::optional<int> NextSectionEntry(const BookState& state, const FilePos& end,
                                    const FilePos& bodyEnd) {
  if (!(end < bodyEnd)) return std::nullopt;
  // The first heading not on the page: one at the page's end is the next page's first line.
  const int i = state.Find(end, FindMode::SectionAfter);
  if (i >= state.EntryCount() || state.Entry(i).pos < end) return std::nullopt;
  return i;
}

std::optional<PreviousSectionTarget> PreviousSectionEntry(const BookState& state,
                                                          const FilePos& start) {
  if (!(start > FilePos{})) return std::nullopt;
  int i = state.Find(start, FindMode::SectionBefore);
  if (i < 0 || i >= state.EntryCount()) return std::nullopt;
  if (state.Entry(i).pos == start && i > 0) {
    // Steps from the heading at the page's start to the one before it, passing over bookmarks.
    // With a bookmark at 0 and the heading at 1, i runs down to -1 and the start of the file is
    // the target.
    do --i;
    while (i >= 0 && state.Entry(i).IsBookmark());
    if (i < 0) return PreviousSectionTarget{-1, true};
  }
  if (!(state.Entry(i).pos < start)) return std::nullopt;
  return PreviousSectionTarget{i, false};
}

std::optional<int> NextEntryIndex(const BookState& state, int current, bool atEnd,
                                  const FilePos& end) {
  const int count = state.EntryCount();
  // With five entries, current 3 gives 4; current 4 or -1 falls through to the search from the
  // page's end.
  if (current >= 0 && current < count - 1) return current + 1;
  if (atEnd) return std::nullopt;
  const int i = state.Find(end, FindMode::EntryAtOrAfter);
  if (i >= count || state.Entry(i).pos < end) return std::nullopt;
  return i;
}

std::optional<int> PreviousEntryIndex(const BookState& state, int current, bool atStart,
                                      const FilePos& start) {
  const int count = state.EntryCount();
  if (current > 0 && current < count) return current - 1;
  if (atStart) return std::nullopt;
  int i = state.Find(start, FindMode::EntryBefore);
  if (i < 0 || i >= count) return std::nullopt;
  // The search may answer the entry at the page's start itself, which would be no move.
  if (state.Entry(i).pos == start && i > 0) --i;
  if (!(state.Entry(i).pos < start)) return std::nullopt;
  return i;
}

}  // namespace tovin
