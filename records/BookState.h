#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FilePos.h"
#include "core/HeadingSink.h"
#include "records/HighlightList.h"

namespace tovin {

class Document;

// Flag bits of a ContentsEntry.
enum EntryFlag : std::uint32_t {
  EntryBookmark = 1,     // a user bookmark (else a heading)
  EntryDeleted = 4,      // deletion pending in the contents dialog
  EntryTextPending = 8,  // an edited text is pending in the contents dialog
};

// One entry of a book's merged list of headings and bookmarks.
struct ContentsEntry {
  std::u16string text;  // the bookmark's text; empty for headings (their text is their title)
  FilePos pos;
  std::int32_t titleFirst = 0;  // first paragraph of a heading's title
  std::int32_t titleCount = 0;  // number of title paragraphs (0 for bookmarks)
  std::int32_t titleDoc = 0;    // body that holds the title paragraphs
  std::uint32_t flags = 0;      // EntryFlag bits
  std::int32_t level = 0;       // heading depth, 0 = outermost after Normalize; -1 for bookmarks
  // The edited text, present only while EntryTextPending is set; never stored.
  std::optional<std::u16string> pendingText;

  bool IsBookmark() const { return (flags & EntryBookmark) != 0; }
};

// What Find answers; see BookState::Find.
enum class FindMode : int {
  SectionBefore = 0,   // the heading at or before the position (0 when none)
  SectionAfter = 1,    // the heading at or after the position (the count when none)
  EntryBefore = 2,     // the entry at or before the position (0 when none)
  EntryAtOrAfter = 3,  // the entry at or after the position (the count when none)
  InsertPoint = 4,     // where an entry at the position goes
  BookmarkBefore = 5,  // the bookmark at or before the position (-1 when none)
};

// The record the reader keeps for one book file: the chosen format and encoding, the reading
// position and the list, in position order, of the book's headings and the user's bookmarks.
// It lives under "Bookmarks" of the application's settings, keyed by the book's file name, so two
// books of the same name in different folders share one record. Destroying a state whose
// `changed` is still set writes its book record (not its bookmarks), renewing its time stamp.
class BookState final : public HeadingSink {
 public:
  // Reads the record of the book at path (the path as handed to Book::Open). A book without
  // a record gets format -1, the "DefEncoding" setting as encoding and position 0,0,0. Values
  // that do not parse are skipped. The new state is always `changed`.
  static BookState Load(std::u16string_view path);

  ~BookState() override;
  BookState(BookState&& other) noexcept;
  BookState& operator=(BookState&& other) noexcept;
  BookState(const BookState&) = delete;
  BookState& operator=(const BookState&) = delete;

  // SetPosition(current), then, when `changed`, rewrites the book record (with a fresh time
  // stamp) and the book's subkey (position and every bookmark) as one all-or-nothing write.
  // Nothing is ever written for the file "NUL" (started without a book).
  void Save(const FilePos& current);
  // Sets `changed` when the position differs.
  void SetPosition(const FilePos& pos);

  // Inserts an entry at Find(pos, InsertPoint) and answers its index; sets `changed`. text may be
  // absent (headings).
  int AddEntry(int level, int titleFirst, int titleCount, int titleDoc,
               std::optional<std::u16string_view> text, const FilePos& pos, std::uint32_t flags);
  // A user bookmark: level -1, no title, EntryBookmark.
  int AddBookmark(std::u16string_view text, const FilePos& pos);
  // Replaces every bookmark with these, in position order (a sync's merge); sets `changed` when
  // they differ.
  void ReplaceBookmarks(std::vector<std::pair<FilePos, std::u16string>> bookmarks);
  // A heading found by a format reader while it parses; pos is the start of its title.
  int AddHeading(int level, int titleFirst, int titleCount, int titleDoc,
                 const FilePos& pos) override;
  // After the reader has finished: shifts heading levels so the outermost are 0 and recounts
  // topLevelCount and bookmarkCount.
  void Normalize();

  // Binary search of the entries by position; the answer depends on the mode (see FindMode). It
  // may equal the entry count, or be -1 for BookmarkBefore.
  int Find(const FilePos& pos, FindMode mode) const;
  // The first bookmark with start <= pos < end; on success start becomes its position. Callers
  // step on by advancing start's offset by one.
  bool NextBookmarkIn(FilePos& start, const FilePos& end) const;
  // Whether a bookmark lies in start <= pos < end.
  bool HasBookmarkIn(const FilePos& start, const FilePos& end) const;

  // What lists and the gauge show for an entry: a bookmark's (pending) text; a heading's own text,
  // or else its title paragraphs joined with single spaces when a document is given.
  std::u16string EntryText(int index, Document* document) const;

  // Edits of the contents dialog, for bookmarks only; kept pending until ApplyEdits or
  // CancelEdits.
  void SetPendingText(int index, std::u16string_view text);
  void MarkDeleted(int index);
  // Applies pending texts and deletions; answers the selected index adjusted for removed entries.
  int ApplyEdits(int selected);
  // Drops every pending text and deletion.
  void CancelEdits();

  const std::vector<ContentsEntry>& Entries() const { return entries_; }
  int EntryCount() const { return static_cast<int>(entries_.size()); }
  const ContentsEntry& Entry(int index) const { return entries_[static_cast<std::size_t>(index)]; }

  // The format number (-1 = detect) and code page index (-1 = detect) chosen for the book.
  std::int32_t Format() const { return format_; }
  std::int32_t Encoding() const { return encoding_; }
  // Each sets `changed` when the value differs.
  void SetFormat(std::int32_t format);
  void SetEncoding(std::int32_t encoding);

  const FilePos& Position() const { return position_; }
  const std::u16string& Path() const { return path_; }
  // The path after its last "\" or "/"; the key of the book's record.
  const std::u16string& FileName() const { return fileName_; }
  bool Changed() const { return changed_; }
  // Leaves the stored record as it is: nothing of this state is written when it goes.
  void DiscardChanges() { changed_ = false; }
  // The book's highlights. Each change is written at once, with the book record (made with the
  // full path when the book had none) and the reading position when the book has none stored.
  // A change the store refuses (a read-only store, "NUL") is kept for the run and answers false.
  const HighlightList& Highlights() const { return highlights_; }
  bool AddHighlight(Highlight highlight);
  bool ChangeHighlight(std::size_t index, HighlightColour colour, std::u16string_view note);
  bool RemoveHighlight(std::size_t index);
  // Makes the highlights these (a sync's merge), writing only those that came and went, in one
  // write; false when the store refused it.
  bool ReplaceHighlights(std::vector<Highlight> highlights);

  // Level-0 headings plus bookmarks.
  std::int32_t TopLevelCount() const { return topLevelCount_; }
  std::int32_t BookmarkCount() const { return bookmarkCount_; }

 private:
  BookState() = default;
  bool Writable() const;
  bool WriteRecord();
  std::u16string Subkey() const;
  // Writes (or, without data, deletes) one highlight value with the book's record.
  bool WriteHighlight(const std::u16string& key, const std::optional<std::u16string>& data);

  std::vector<ContentsEntry> entries_;
  std::int32_t format_ = -1;
  std::int32_t encoding_ = -1;
  FilePos position_{};
  std::u16string path_;
  std::u16string fileName_;
  bool changed_ = false;
  std::int32_t topLevelCount_ = 0;
  std::int32_t bookmarkCount_ = 0;
  HighlightList highlights_;
};

}  // namespace tovin
