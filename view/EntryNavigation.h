#pragma once

#include <cstddef>
#include <optional>

#include "core/FilePos.h"

namespace tovin {

class BookState;

// Which entry of a book's contents the section and bookmark jumps lead to, from the page's
// start or end and the current contents entry (-1 for none). Nothing when there is no move.

// "Next section": the first heading after the page's end, which must lie before bodyEnd.
std::optional<int> NextSectionEntry(const BookState& state, const FilePos& end,
                                    const FilePos& bodyEnd);

// "Previous section": the heading before the page's start; when the page starts at a heading
// and no heading precedes it, the start of the file.
struct PreviousSectionTarget {
  int entry = -1;
  bool startOfFile = false;
};
std::optional<PreviousSectionTarget> PreviousSectionEntry(const BookState& state,
                                                          const FilePos& start);

// "Next bookmark or section" and "Previous bookmark or section": the entry after or before the
// current one, or, without one, the first after the page's end or the last before its start.
std::optional<int> NextEntryIndex(const BookState& state, int current, bool atEnd,
                                  const FilePos& end);
std::optional<int> PreviousEntryIndex(const BookState& state, int current, bool atStart,
                                      const FilePos& start);

// What "Next bookmark or section" and "Previous bookmark or section" visit, highlights among the
// entries: from the highlight visited last (its start), else as the entry jumps go. Where an entry
// and a highlight stand at one position the entry comes first. One of the two, or neither.
struct VisitTarget {
  std::optional<int> entry;
  std::optional<std::size_t> highlight;
};
VisitTarget NextVisit(const BookState& state, int current, const std::optional<FilePos>& highlight,
                      bool atEnd, const FilePos& end);
VisitTarget PreviousVisit(const BookState& state, int current,
                          const std::optional<FilePos>& highlight, bool atStart,
                          const FilePos& start);

}  // namespace tovin
