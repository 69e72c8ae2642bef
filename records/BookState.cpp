/*
 * Keeps an open book's record in memory and carries it to and from the settings store. Load fills
 * it, headings are added while the book is parsed, and Normalize must follow to settle their
 * levels. The position, choices and bookmarks wait behind changed_ until Save, while highlights go
 * to the store as they change. Headings and bookmarks share entries_, ordered by position, which
 * the binary search in Find relies on. The two counts must follow every insertion and removal
 * there.
 */
#include "records/BookState.h"

#include <algorithm>
#include <utility>

#include "core/Document.h"
#include "platform/ErrorReport.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "records/BookRecord.h"

namespace tovin {

namespace {

bool IsHeading(const ContentsEntry& entry) { return !entry.IsBookmark(); }

// A store that keeps failing (a full disk) is reported at its first failed save, and again only
// after a save has worked in between.
void NoteSaveResult(bool written, const std::u16string& fileName) {
  // One flag serves all books, so a second book that fails right after the first is not reported
  // either.
  static bool failureReported = false;
  if (written) {
    failureReported = false;
    return;
  }
  if (std::exchange(failureReported, true)) return;
  ReportError(
      u"The reading position and bookmarks of '%s' could not be saved in '%s'. The "
      u"reader will try again.",
      fileName, Profile::Application().Store().File().string());
}

// Deletes the values of a key, leaving the keys below it.
bool ClearValues(SettingsStore& store, const std::u16string& key) {
  for (const StoredValue& value : store.Values(key))
    if (!store.DeleteValue(key, value.name)) return false;
  return true;
}

}  // namespace

// The record is looked up by the last part of the path alone, so books of the same file name in
// different folders share one record. For an archive member such as "/b/a.zip/x.txt" that part is
// "x.txt".
BookState BookState::Load(std::u16string_view path) {
  BookState state;
  state.path_ = path;
  std::size_t cut = path.find_last_of(u"\\/");
  state.fileName_ = cut == std::u16string_view::npos ? path : path.substr(cut + 1);
  state.encoding_ = Profile::Application().GetInt(u"Parameters", u"DefEncoding", -1);
  // Opening counts as a change, so closing the book writes a record with a fresh stamp even if
  // nothing else happened, unless the changes are discarded.
  state.changed_ = true;
  if (state.fileName_.empty()) return state;

  SettingsStore& store = Profile::Application().Store();
  std::u16string key = BookmarksKey();
  std::u16string name = EscapeName(state.fileName_);
  if (std::optional<std::u16string> data = store.ReadString(key, name)) {
    if (std::optional<BookRecord> record = BookRecord::Parse(*data)) {
      state.format_ = record->format;
      state.encoding_ = record->encoding;
    }
  }
  std::u16string subkey = key + u"\\" + name;
  if (!store.KeyExists(subkey)) return state;
  if (std::optional<FilePos> pos = ReadStoredPosition(store, subkey)) state.position_ = *pos;
  // AddBookmark puts each one in its place by position, so the stored order need not be sorted.
  for (const StoredBookmark& bookmark : ReadStoredBookmarks(store, subkey))
    state.AddBookmark(bookmark.text, bookmark.pos);
  state.highlights_.Assign(ReadStoredHighlights(store, subkey));
  return state;
}

// Writes the record value only: a position or bookmarks changed since the last Save are not stored
// here. An exception must not leave a destructor, as that would end the program.
BookState::~BookState() {
  if (!changed_ || !Writable()) return;
  try {
    WriteRecord();
  } catch (...) {
    // Nothing can be done about a failed write while the book closes.
  }
}

// Clearing changed_ in the source keeps its destructor from writing the record a second time. Its
// counts go to 0 along with the entries it gives up.
BookState::BookState(BookState&& other) noexcept
    : entries_(std::move(other.entries_)),
      format_(other.format_),
      encoding_(other.encoding_),
      position_(other.position_),
      path_(std::move(other.path_)),
      fileName_(std::move(other.fileName_)),
      changed_(std::exchange(other.changed_, false)),
      topLevelCount_(std::exchange(other.topLevelCount_, 0)),
      bookmarkCount_(std::exchange(other.bookmarkCount_, 0)),
      highlights_(std::move(other.highlights_)) {}

BookState& BookState::operator=(BookState&& other) noexcept {
  if (this != &other) {
    // The replaced state moves into old, whose destructor writes its record if it was changed,
    // just as when a state ends normally.
    BookState old(std::move(*this));
    entries_ = std::move(other.entries_);
    format_ = other.format_;
    encoding_ = other.encoding_;
    position_ = other.position_;
    path_ = std::move(other.path_);
    fileName_ = std::move(other.fileName_);
    changed_ = std::exchange(other.changed_, false);
    topLevelCount_ = std::exchange(other.topLevelCount_, 0);
    bookmarkCount_ = std::exchange(other.bookmarkCount_, 0);
    highlights_ = std::move(other.highlights_);
  }
  return *this;
}

bool BookState::Writable() const {
  // "NUL" is the empty document of dictionary mode, /dev/null its stand-in on this system.
  return !fileName_.empty() && fileName_ != u"NUL" && path_ != u"/dev/null";
}

bool BookState::WriteRecord() {
  BookRecord record{format_, encoding_, LocalTimeStamp(), path_};
  return Profile::Application().Store().WriteString(BookmarksKey(), EscapeName(fileName_),
                                                    record.Format());
}

// Writes nothing when nothing changed. Otherwise the old values are cleared before the new ones
// are written: if three bookmarks became two, a leftover value "2" would be read back as a third.
void BookState::Save(const FilePos& current) {
  SetPosition(current);
  if (!changed_ || !Writable()) return;
  SettingsStore& store = Profile::Application().Store();
  const std::u16string subkey = Subkey();
  bool written = store.Transaction([&] {
    if (!WriteRecord()) return false;
    // The highlights below the subkey are written one by one as they change.
    if (!ClearValues(store, subkey)) return false;
    if (!store.WriteString(subkey, u"", FormatPosition(position_))) return false;
    int k = 0;
    for (const ContentsEntry& entry : entries_) {
      if (!entry.IsBookmark()) continue;
      // The number advances for bookmarks only, so headings leave no gap at which
      // ReadStoredBookmarks would stop. The text written is the applied one; an edit still pending
      // is not stored.
      if (!store.WriteString(subkey, BookmarkValueName(k++),
                             StoredBookmark{entry.pos, entry.text}.Format()))
        return false;
    }
    return true;
  });
  // A failed write keeps the state changed, so that the next save tries again. A store that
  // cannot be written at all (read-only) has said so itself when it was opened.
  if (written) changed_ = false;
  if (written || store.Durable()) NoteSaveResult(written, fileName_);
}

std::u16string BookState::Subkey() const { return BookmarksKey() + u"\\" + EscapeName(fileName_); }

// Writes data under key, or deletes that value when data is none. The record is written along with
// it, for a new stamp, but changed_ stays as it is because the position or bookmarks may still
// wait for Save.
bool BookState::WriteHighlight(const std::u16string& key,
                               const std::optional<std::u16string>& data) {
  if (!Writable()) return false;
  SettingsStore& store = Profile::Application().Store();
  const std::u16string subkey = Subkey();
  const std::u16string highlightsKey = HighlightsKey(subkey);
  const bool written = store.Transaction([&] {
    if (!WriteRecord()) return false;
    // A book first recorded by a highlight gets its position, so that it lists and exports.
    if (!ReadStoredPosition(store, subkey) &&
        !store.WriteString(subkey, u"", FormatPosition(position_)))
      return false;
    // A failed delete still counts as done when the value is not there afterwards.
    return data ? store.WriteString(highlightsKey, key, *data)
                : store.DeleteValue(highlightsKey, key) || !store.ReadValue(highlightsKey, key);
  });
  if (written || store.Durable()) NoteSaveResult(written, fileName_);
  return written;
}

bool BookState::AddHighlight(Highlight highlight) {
  // The key and text are taken before the highlight is moved into the list. It joins the list even
  // when the write fails; the result tells only whether it was stored.
  const bool written = WriteHighlight(highlight.Key(), highlight.Format());
  highlights_.Insert(std::move(highlight));
  return written;
}

bool BookState::ChangeHighlight(std::size_t index, HighlightColour colour,
                                std::u16string_view note) {
  if (index >= highlights_.Size()) return false;
  Highlight& changed = highlights_[index];
  changed.colour = colour;
  changed.note = note;
  return WriteHighlight(changed.Key(), changed.Format());
}

bool BookState::RemoveHighlight(std::size_t index) {
  if (index >= highlights_.Size()) return false;
  // The key comes from the entry itself, so the stored value goes before the entry is erased.
  const bool written = WriteHighlight(highlights_[index].Key(), std::nullopt);
  highlights_.Erase(index);
  return written;
}

// Compares both lists by key and stored form and writes only the differences, with no write at all
// when there are none. A highlight whose content changed is in both gone and came: going from A
// and B to a changed B and C deletes A and B, then writes B and C. Deletion must therefore come
// first, or it would remove the new B.
bool BookState::ReplaceHighlights(std::vector<Highlight> highlights) {
  HighlightList merged;
  merged.Assign(std::move(highlights));
  std::vector<const Highlight*> gone;
  std::vector<const Highlight*> came;
  for (const Highlight& h : highlights_.Items()) {
    const std::optional<std::size_t> kept = merged.FindKey(h.Key());
    if (!kept || merged[*kept].Format() != h.Format()) gone.push_back(&h);
  }
  for (const Highlight& h : merged.Items()) {
    const std::optional<std::size_t> held = highlights_.FindKey(h.Key());
    if (!held || highlights_[*held].Format() != h.Format()) came.push_back(&h);
  }
  if (gone.empty() && came.empty()) return true;
  bool written = Writable();
  if (written) {
    SettingsStore& store = Profile::Application().Store();
    const std::u16string key = HighlightsKey(Subkey());
    written = store.Transaction([&] {
      if (!WriteRecord()) return false;
      for (const Highlight* h : gone)
        if (!store.DeleteValue(key, h->Key()) && store.ReadValue(key, h->Key())) return false;
      for (const Highlight* h : came)
        if (!store.WriteString(key, h->Key(), h->Format())) return false;
      return true;
    });
  }
  // gone points into highlights_ and came into merged, so the move has to wait until the
  // transaction is over. The new list is taken over even when it could not be stored.
  highlights_ = std::move(merged);
  return written;
}

void BookState::SetPosition(const FilePos& pos) {
  if (pos == position_) return;
  position_ = pos;
  changed_ = true;
}

void BookState::SetFormat(std::int32_t format) {
  if (format == format_) return;
  format_ = format;
  changed_ = true;
}

void BookState::SetEncoding(std::int32_t encoding) {
  if (encoding == encoding_) return;
  encoding_ = encoding;
  changed_ = true;
}

// Inserts an entry at its place by position and returns its index; indexes held by callers from
// there on shift by one. A bookmark counts as top level whatever its level, a heading only at
// level 0.
int BookState::AddEntry(int level, int titleFirst, int titleCount, int titleDoc,
                        std::optional<std::u16string_view> text, const FilePos& pos,
                        std::uint32_t flags) {
  changed_ = true;
  int index = Find(pos, FindMode::InsertPoint);
  ContentsEntry entry;
  if (text) entry.text = *text;
  entry.pos = pos;
  entry.titleFirst = titleFirst;
  entry.titleCount = titleCount;
  entry.titleDoc = titleDoc;
  entry.flags = flags;
  entry.level = level;
  entries_.insert(entries_.begin() + index, std::move(entry));
  if (flags & EntryBookmark) {
    ++topLevelCount_;
    ++bookmarkCount_;
  } else if (level == 0) {
    ++topLevelCount_;
  }
  return index;
}

int BookState::AddBookmark(std::u16string_view text, const FilePos& pos) {
  return AddEntry(-1, 0, 0, 0, text, pos, EntryBookmark);
}

void BookState::ReplaceBookmarks(std::vector<std::pair<FilePos, std::u16string>> bookmarks) {
  std::vector<std::pair<FilePos, std::u16string>> held;
  for (const ContentsEntry& entry : entries_) {
    if (entry.IsBookmark()) held.emplace_back(entry.pos, entry.text);
  }
  // Sorted so that the comparison with the held bookmarks, which are in list order, does not
  // depend on the order given.
  std::stable_sort(bookmarks.begin(), bookmarks.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  if (held == bookmarks) return;
  std::erase_if(entries_, [](const ContentsEntry& entry) { return entry.IsBookmark(); });
  for (const auto& [pos, text] : bookmarks) AddBookmark(text, pos);
  // The erasure above left the counts untouched and AddBookmark added to them, so they are
  // recounted here.
  Normalize();
  // Needed when the new list is empty, as then no AddBookmark call has set it.
  changed_ = true;
}

int BookState::AddHeading(int level, int titleFirst, int titleCount, int titleDoc,
                          const FilePos& pos) {
  // A heading carries no text of its own; EntryText fetches it from the title paragraphs when
  // asked.
  return AddEntry(level, titleFirst, titleCount, titleDoc, std::nullopt, pos, 0);
}

// Shifts heading levels so that the lowest becomes 0, and recounts: levels 2, 3, 2 become 0, 1, 0
// with two at the top. It has to follow the last heading, since a later one could lower the
// minimum. A repeated call changes nothing.
void BookState::Normalize() {
  std::optional<std::int32_t> lowest;
  for (const ContentsEntry& entry : entries_)
    if (IsHeading(entry)) lowest = std::min(lowest.value_or(entry.level), entry.level);
  topLevelCount_ = 0;
  bookmarkCount_ = 0;
  for (ContentsEntry& entry : entries_) {
    if (entry.IsBookmark()) {
      ++topLevelCount_;
      ++bookmarkCount_;
      continue;
    }
    // lowest is set here, because reaching this line means the list holds a heading.
    entry.level -= *lowest;
    if (entry.level == 0) ++topLevelCount_;
  }
}

// The result is not always a usable index. The forward modes give the entry count when nothing
// follows, BookmarkBefore gives -1 when there is none, and SectionBefore gives 0 even if entry 0
// is a bookmark or the list is empty.
int BookState::Find(const FilePos& pos, FindMode mode) const {
  const int count = EntryCount();
  int low = 0;
  int high = count - 1;
  int match = -1;
  while (low <= high) {
    int middle = (low + high) / 2;
    const FilePos& at = entries_[static_cast<std::size_t>(middle)].pos;
    if (pos < at) {
      high = middle - 1;
    } else if (at < pos) {
      low = middle + 1;
    } else {
      match = middle;
      break;
    }
  }
  auto entry = [this](int i) -> const ContentsEntry& {
    return entries_[static_cast<std::size_t>(i)];
  };
  // Backward walks look at indexes down to 1 only; the callers decide about index 0.
  auto headingBefore = [&](int from) {
    for (int i = from; i >= 1; --i)
      if (IsHeading(entry(i))) return i;
    return 0;
  };
  auto bookmarkBefore = [&](int from) {
    for (int i = from; i >= 1; --i)
      if (entry(i).IsBookmark()) return i;
    return from >= 0 && entry(0).IsBookmark() ? 0 : -1;
  };
  auto headingFrom = [&](int from) {
    for (int i = from; i < count; ++i)
      if (IsHeading(entry(i))) return i;
    return count;
  };

  if (match >= 0) {
    switch (mode) {
      case FindMode::SectionBefore:
        return headingBefore(match);
      case FindMode::SectionAfter:
        return headingFrom(match);
      case FindMode::EntryBefore:
      case FindMode::EntryAtOrAfter:
        return match;
      case FindMode::InsertPoint: {
        // Steps over headings at the same position up to a bookmark or the end of the run. With a
        // lone heading there at index 0, the new entry goes to 1, behind it.
        int i = match;
        for (; i < count && entry(i).pos == pos; ++i)
          if (entry(i).IsBookmark()) return i;
        return i;
      }
      case FindMode::BookmarkBefore:
        return bookmarkBefore(match);
    }
    return match;
  }
  // Without a match, high is the last entry before pos and low the first after it. With entries at
  // paragraphs 2, 5 and 9, paragraph 6 leaves high at 1 and low at 2. Before the first entry high
  // is -1; after the last, low equals count.
  switch (mode) {
    case FindMode::SectionBefore:
      return high < 0 ? 0 : headingBefore(high);
    case FindMode::SectionAfter:
      return headingFrom(low);
    case FindMode::EntryBefore:
      return std::max(high, 0);
    case FindMode::EntryAtOrAfter:
    case FindMode::InsertPoint:
      return low;
    case FindMode::BookmarkBefore:
      return high < 0 ? -1 : bookmarkBefore(high);
  }
  return low;
}

// The range includes start but not end. On success start becomes the bookmark's position, so a
// caller must move past it before looking for a later one; otherwise start is left alone.
bool BookState::NextBookmarkIn(FilePos& start, const FilePos& end) const {
  if (bookmarkCount_ == 0) return false;
  const int count = EntryCount();
  for (int i = Find(start, FindMode::EntryAtOrAfter); i < count && Entry(i).pos < end; ++i) {
    if (Entry(i).IsBookmark()) {
      start = Entry(i).pos;
      return true;
    }
  }
  return false;
}

bool BookState::HasBookmarkIn(const FilePos& start, const FilePos& end) const {
  // A copy, because NextBookmarkIn moves its start.
  FilePos from = start;
  return NextBookmarkIn(from, end);
}

// A bookmark shows its pending text while an edit is open. A heading without text joins its title
// paragraphs with spaces, so "Part 1" and "Home" give "Part 1 Home"; without a document it stays
// empty.
std::u16string BookState::EntryText(int index, Document* document) const {
  if (index < 0 || index >= EntryCount()) return {};
  const ContentsEntry& entry = Entry(index);
  if (entry.IsBookmark())
    return (entry.flags & EntryTextPending) && entry.pendingText ? *entry.pendingText : entry.text;
  if (!entry.text.empty() || entry.titleCount <= 0 || !document) return entry.text;
  std::u16string text;
  for (int i = 0; i < entry.titleCount; ++i) {
    if (i > 0) text += u' ';
    text += document->GetParagraph(entry.titleDoc, entry.titleFirst + i).Text();
  }
  return text;
}

// The new text is kept beside the old one until ApplyEdits takes it over or CancelEdits drops it.
void BookState::SetPendingText(int index, std::u16string_view text) {
  if (index < 0 || index >= EntryCount()) return;
  ContentsEntry& entry = entries_[static_cast<std::size_t>(index)];
  if (!entry.IsBookmark()) return;
  entry.pendingText = std::u16string(text);
  entry.flags |= EntryTextPending;
}

// Only flags the bookmark, so indexes stay valid until ApplyEdits removes it.
void BookState::MarkDeleted(int index) {
  if (index < 0 || index >= EntryCount()) return;
  ContentsEntry& entry = entries_[static_cast<std::size_t>(index)];
  if (entry.IsBookmark()) entry.flags |= EntryDeleted;
}

// Carries out the pending edits and returns where the selected entry now stands. With entries 1
// and 3 deleted and 4 selected, the selection drops to 3 and then to 2. If the selected entry
// itself goes, its index stays and may equal the new count.
int BookState::ApplyEdits(int selected) {
  bool applied = false;
  for (std::size_t i = 0; i < entries_.size();) {
    ContentsEntry& entry = entries_[i];
    if (entry.flags & EntryTextPending) {
      entry.text = std::move(entry.pendingText).value_or(std::u16string());
      entry.pendingText.reset();
      entry.flags &= ~EntryTextPending;
      applied = true;
    }
    if (entry.flags & EntryDeleted) {
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      // MarkDeleted flags bookmarks only, and each of them is in both counts.
      --topLevelCount_;
      --bookmarkCount_;
      if (static_cast<int>(i) < selected) --selected;
      applied = true;
      // i stays, because the next entry has moved into this place.
      continue;
    }
    ++i;
  }
  if (applied) changed_ = true;
  return selected;
}

// changed_ is left alone, since pending edits have not touched what Save writes.
void BookState::CancelEdits() {
  for (ContentsEntry& entry : entries_) {
    entry.pendingText.reset();
    entry.flags &= ~(EntryDeleted | EntryTextPending);
  }
}

}  // namespace tovin
