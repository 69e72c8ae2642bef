/*
 * Merges a book's entries and highlights into one list of rows with levels, and keeps the edits
 * made to them until OK. The constructor walks both sequences side by side and puts in body rows
 * as it reaches each body. Afterwards a row is known by its data alone, whose range tells bodies,
 * entries and highlights apart. Bookmark edits go to the state, while highlight edits wait in two
 * vectors indexed like the state's highlights, so that list must not change before
 * ApplyHighlightEdits.
 */
#include "app/ContentsTree.h"

#include <algorithm>

#include "core/Document.h"
#include "core/TextFile.h"
#include "platform/Format.h"
#include "records/BookState.h"
#include "records/HighlightText.h"

namespace tovin {

namespace {

// Records and anchors keep the description body's own name; the list shows it as a plain word.
std::u16string ShownBodyName(std::u16string name) {
  return name == kDescriptionBody ? std::u16string(u"Description") : name;
}

// A highlight's row shows this much of its text and of its note.
constexpr std::size_t kShownText = 60;
constexpr std::size_t kShownNote = 60;

}  // namespace

ContentsTree::ContentsTree(BookState& state, Document& document, const FilePos& reading)
    : state_(state), document_(document) {
  const int bodies = document.Main().BodyCount();
  const bool bodyRows = bodies >= 2;
  int initial = state.Find(reading, FindMode::SectionBefore);
  // An entry found in another body is no section of the reading position, so no row is selected
  // then.
  if (initial >= state.EntryCount() || state.Entry(initial).pos.body != reading.body) initial = -1;

  // The level of the last row less one. After a heading of level 1 it is 1 and the row stands at
  // 2; a bookmark after it raises it to 2 and stands at 3, as does the next bookmark, until a
  // heading sets it anew.
  int running = bodyRows ? -1 : 0;
  // A bookmark goes one level below a heading or a body's row, beside another bookmark.
  bool afterBookmark = false;
  int nextBody = 0;
  // Adds the rows of the bodies not yet shown, up to last. Since nextBody only grows, each body
  // gets one row, ahead of its contents, even when it has none.
  auto addBodiesUpTo = [&](int last) {
    for (; nextBody <= last && nextBody < bodies; ++nextBody) {
      rows_.push_back({kImageOpenBook, 0, ~nextBody});
      running = -1;
      afterBookmark = false;
    }
  };
  const HighlightList& highlights = state.Highlights();
  pendingNotes_.resize(highlights.Size());
  deleted_.resize(highlights.Size());
  // Entries and highlights merged by position, an entry first where both stand.
  std::size_t h = 0;
  for (int i = 0; i < state.EntryCount() || h < highlights.Size();) {
    // The comparison is negated so that equal positions count for the entry.
    const bool entryNext = i < state.EntryCount() &&
                           (h >= highlights.Size() || !(highlights[h].start < state.Entry(i).pos));
    const FilePos& pos = entryNext ? state.Entry(i).pos : highlights[h].start;
    // A highlight outside every body (its book changed) stays with the last body.
    if (bodyRows) addBodiesUpTo(std::max(pos.body, 0));
    const bool mark = !entryNext || state.Entry(i).IsBookmark();
    if (!mark)
      running = state.Entry(i).level;
    else if (!afterBookmark)
      ++running;
    afterBookmark = mark;
    if (!entryNext) {
      rows_.push_back({kImageMarker, running + 1, kHighlightRows + static_cast<int>(h++)});
      continue;
    }
    // Taken before the row is pushed, so the size is the index the row will get; body and
    // highlight rows make it differ from i.
    if (i == initial) initialRow_ = static_cast<int>(rows_.size());
    rows_.push_back({mark ? kImagePencil : kImageHeadingLines, running + 1, i});
    ++i;
  }
  // Bodies after the last entry or highlight still need their rows.
  if (bodyRows) addBodiesUpTo(bodies - 1);
}

std::u16string ContentsTree::Text(int column, int data) const {
  if (data < 0)
    return column == 0 ? ShownBodyName(document_.Main().BodyName(~data)) : std::u16string();
  const bool highlight = IsHighlight(data);
  // Also catches data from kHighlightRows on that matches no highlight.
  if (!highlight && data >= state_.EntryCount()) return {};
  if (column == 0 && highlight) {
    const Highlight& h = state_.Highlights()[static_cast<std::size_t>(data - kHighlightRows)];
    std::u16string text = OneLine(RangeText(document_, h.start, h.end, kShownText * 2), kShownText);
    // Read through BookmarkText so that a note edited in the dialog shows before it is applied.
    const std::u16string note = OneLine(BookmarkText(data), kShownNote);
    return note.empty() ? text : text + u" \u2014 " + note;
  }
  if (column == 0) return state_.EntryText(data, &document_);
  const FilePos& pos =
      highlight ? state_.Highlights()[static_cast<std::size_t>(data - kHighlightRows)].start
                : state_.Entry(data).pos;
  // Paragraph 50 of 199 gives 5000 / 200 = 25%. The added one keeps the last paragraph below 100%
  // and the divisor above zero for an empty body.
  const long long paragraphs = document_.TextFileFor(pos.body).ParagraphCount(pos.body);
  return FormatText(u"%d%%", {static_cast<long long>(pos.para) * 100 / (paragraphs + 1)});
}

bool ContentsTree::IsBookmark(int data) const {
  return data >= 0 && data < state_.EntryCount() && state_.Entry(data).IsBookmark();
}

// Measured against pendingNotes_, whose size stays fixed, so the answer for a row is the same
// after ApplyHighlightEdits has removed highlights.
bool ContentsTree::IsHighlight(int data) const {
  return data >= kHighlightRows &&
         static_cast<std::size_t>(data - kHighlightRows) < pendingNotes_.size();
}

std::u16string ContentsTree::BookmarkText(int data) const {
  if (IsHighlight(data)) {
    const auto h = static_cast<std::size_t>(data - kHighlightRows);
    return pendingNotes_[h] ? *pendingNotes_[h] : state_.Highlights()[h].note;
  }
  return IsBookmark(data) ? state_.EntryText(data, &document_) : std::u16string();
}

// Compares with the pending text when there is one, so a second edit that restores the stored note
// is still a change.
bool ContentsTree::Edit(int data, std::u16string_view text) {
  if (!(IsBookmark(data) || IsHighlight(data)) || text == BookmarkText(data)) return false;
  if (IsHighlight(data))
    pendingNotes_[static_cast<std::size_t>(data - kHighlightRows)] = std::u16string(text);
  else
    state_.SetPendingText(data, text);
  return true;
}

// Only marks the item. Nothing is removed yet, so the data of the other rows stays valid.
void ContentsTree::Delete(int data) {
  if (IsHighlight(data)) deleted_[static_cast<std::size_t>(data - kHighlightRows)] = true;
  if (IsBookmark(data)) state_.MarkDeleted(data);
}

// Copies the chosen highlight before changing the list, since removals shift the indexes that data
// refers to.
std::optional<Highlight> ContentsTree::ApplyHighlightEdits(int data) {
  std::optional<Highlight> chosen;
  if (IsHighlight(data) && !deleted_[static_cast<std::size_t>(data - kHighlightRows)])
    chosen = state_.Highlights()[static_cast<std::size_t>(data - kHighlightRows)];
  // Notes first, then the deletions from the last, so that the indexes still hold.
  for (std::size_t h = 0; h < pendingNotes_.size(); ++h) {
    if (!pendingNotes_[h] || deleted_[h]) continue;
    state_.ChangeHighlight(h, state_.Highlights()[h].colour, *pendingNotes_[h]);
    // The copy was taken before the note was written, so it gets the new note as well.
    if (chosen && h == static_cast<std::size_t>(data - kHighlightRows))
      chosen->note = *pendingNotes_[h];
  }
  // With 1 and 3 marked, removing 3 first leaves 1 where it was; the other way round, 3 would have
  // moved to 2.
  for (std::size_t h = deleted_.size(); h-- > 0;)
    if (deleted_[h]) state_.RemoveHighlight(h);
  // Cleared so that a second call writes and removes nothing more.
  pendingNotes_.assign(pendingNotes_.size(), std::nullopt);
  deleted_.assign(deleted_.size(), false);
  return chosen;
}

}  // namespace tovin
