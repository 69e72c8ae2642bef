/*
 * Chooses where a jump leads by reading the book state alone: nothing is moved or stored, and the
 * caller gets an index or nothing. The entry functions step from a valid current index where they
 * can and otherwise search from the page's position, testing what Find returns against that
 * position so that a jump cannot go the wrong way. NextVisit and PreviousVisit take one candidate
 * from the entries and one from the highlights, and Earlier or Later keeps the nearer. The binary
 * search needs the entries sorted by position.
 */
#include "view/EntryNavigation.h"

#include <algorithm>

#include "records/BookState.h"

namespace tovin {

std::optional<int> NextSectionEntry(const BookState& state, const FilePos& end,
                                    const FilePos& bodyEnd) {
  if (!(end < bodyEnd)) return std::nullopt;
  // The first heading not on the page: one at the page's end is the next page's first line.
  const int i = state.Find(end, FindMode::SectionAfter);
  // An index at the count or an entry before the page's end both mean that no heading follows.
  if (i >= state.EntryCount() || state.Entry(i).pos < end) return std::nullopt;
  return i;
}

std::optional<PreviousSectionTarget> PreviousSectionEntry(const BookState& state,
                                                          const FilePos& start) {
  if (!(start > FilePos{})) return std::nullopt;
  int i = state.Find(start, FindMode::SectionBefore);
  if (i < 0 || i >= state.EntryCount()) return std::nullopt;
  // The heading at the page's start is already in view, so the search goes on to the one before,
  // passing over bookmarks. With headings at entries 0 and 3 and bookmarks between, a page
  // starting at entry 3 leads to entry 0; if only bookmarks precede, the index runs down to -1 and
  // the start of the file is the target.
  if (state.Entry(i).pos == start && i > 0) {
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
  // With five entries, current 3 gives 4. Current 4 and -1 both fall through to the search by
  // position.
  if (current >= 0 && current < count - 1) return current + 1;
  // This stops only the search by position; the step from a current entry above is made even at
  // the end.
  if (atEnd) return std::nullopt;
  const int i = state.Find(end, FindMode::EntryAtOrAfter);
  if (i >= count || state.Entry(i).pos < end) return std::nullopt;
  return i;
}

std::optional<int> PreviousEntryIndex(const BookState& state, int current, bool atStart,
                                      const FilePos& start) {
  const int count = state.EntryCount();
  // Entry 0 has no predecessor by index, so it falls through to the search by position like -1.
  if (current > 0 && current < count) return current - 1;
  if (atStart) return std::nullopt;
  int i = state.Find(start, FindMode::EntryBefore);
  if (i < 0 || i >= count) return std::nullopt;
  // An entry exactly at the page's start is already shown, so the one before it is taken. Unlike
  // in PreviousSectionEntry, a bookmark counts here.
  if (state.Entry(i).pos == start && i > 0) --i;
  if (!(state.Entry(i).pos < start)) return std::nullopt;
  return i;
}

namespace {

// The first entry after pos, or the last at or before it.
std::optional<int> EntryAfter(const BookState& state, const FilePos& pos) {
  const auto& entries = state.Entries();
  // Entries equal to pos are passed over: for entries at 10, 20, 20 and 30 and pos 20 this gives
  // index 3, and EntryAtOrBefore gives 2.
  const auto at =
      std::upper_bound(entries.begin(), entries.end(), pos,
                       [](const FilePos& p, const ContentsEntry& e) { return p < e.pos; });
  if (at == entries.end()) return std::nullopt;
  return static_cast<int>(at - entries.begin());
}
std::optional<int> EntryAtOrBefore(const BookState& state, const FilePos& pos) {
  const std::optional<int> after = EntryAfter(state, pos);
  // When no entry lies after pos, the count stands in and yields the last entry; an empty list
  // yields -1 and so nothing.
  const int index = after.value_or(state.EntryCount()) - 1;
  if (index < 0) return std::nullopt;
  return index;
}

// The first highlight starting at pos or later.
std::optional<std::size_t> HighlightFrom(const HighlightList& list, const FilePos& pos) {
  if (std::optional<std::size_t> at = list.FindStart(pos)) return at;
  return list.StartAfter(pos);
}

// Null stands for no current entry or an index out of range. The pointer leads into the state's
// own entry, so it must not be kept across a change to the entries.
const FilePos* EntryPos(const BookState& state, int index) {
  return index >= 0 && index < state.EntryCount() ? &state.Entry(index).pos : nullptr;
}

VisitTarget Earlier(const BookState& state, std::optional<int> entry,
                    std::optional<std::size_t> highlight) {
  // The strict comparison lets the entry win when both stand at one position.
  if (highlight && (!entry || state.Highlights()[*highlight].start < state.Entry(*entry).pos))
    return {std::nullopt, highlight};
  return {entry, std::nullopt};
}

VisitTarget Later(const BookState& state, std::optional<int> entry,
                  std::optional<std::size_t> highlight) {
  // Going back, the highlight wins a tie, which reverses the forward order: with both at one
  // position, forward visits the entry and then the highlight, backward the highlight and then the
  // entry.
  if (highlight && (!entry || !(state.Highlights()[*highlight].start < state.Entry(*entry).pos)))
    return {std::nullopt, highlight};
  return {entry, std::nullopt};
}

}  // namespace

VisitTarget NextVisit(const BookState& state, int current, const std::optional<FilePos>& highlight,
                      bool atEnd, const FilePos& end) {
  const HighlightList& list = state.Highlights();
  // Entries at the highlight's own position come before it in the visiting order, so only those
  // beyond it are candidates.
  if (highlight) return Earlier(state, EntryAfter(state, *highlight), list.StartAfter(*highlight));
  const std::optional<int> entry = NextEntryIndex(state, current, atEnd, end);
  // After a current entry come the highlights at its place; otherwise those after the page.
  std::optional<std::size_t> next;
  if (const FilePos* from = EntryPos(state, current))
    next = HighlightFrom(list, *from);
  else if (!atEnd)
    next = HighlightFrom(list, end);
  return Earlier(state, entry, next);
}

VisitTarget PreviousVisit(const BookState& state, int current,
                          const std::optional<FilePos>& highlight, bool atStart,
                          const FilePos& start) {
  const HighlightList& list = state.Highlights();
  // Here an entry at the highlight's own position does count, being the one visited just before
  // it.
  if (highlight)
    return Later(state, EntryAtOrBefore(state, *highlight), list.StartBefore(*highlight));
  const std::optional<int> entry = PreviousEntryIndex(state, current, atStart, start);
  std::optional<std::size_t> previous;
  if (const FilePos* from = EntryPos(state, current))
    previous = list.StartBefore(*from);
  else if (!atStart)
    previous = list.StartBefore(start);
  return Later(state, entry, previous);
}

}  // namespace tovin
