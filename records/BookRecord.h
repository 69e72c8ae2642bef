#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FilePos.h"
#include "records/Highlight.h"

namespace tovin {

class SettingsStore;

// The stored forms of a book's record, shared by the book state and the store-wide operations.
// A book record value: "format,encoding,stamp low,stamp high,path".
struct BookRecord {
  std::int32_t format = -1;
  std::int32_t encoding = -1;
  std::uint64_t stamp = 0;  // 100-ns units since 1 January 1601, local wall-clock time
  std::u16string path;

  // The four leading numbers must read; the path is the rest (possibly empty).
  static std::optional<BookRecord> Parse(std::u16string_view data);
  std::u16string Format() const;
};

// A stored bookmark: "paragraph,offset,body,text", or the older "paragraph,offset,text" with a
// non-empty text and body 0.
struct StoredBookmark {
  FilePos pos;
  std::u16string text;

  static std::optional<StoredBookmark> Parse(std::u16string_view data);
  std::u16string Format() const;
};

// The name of the k-th bookmark value of a book's subkey: "0", "1", ...
std::u16string BookmarkValueName(int k);
// A book's subkey as the reader reads it: the position when its default value reads as one, and
// the bookmark values from "0" on up to the first missing or non-string one, skipping those that
// do not parse.
std::optional<FilePos> ReadStoredPosition(SettingsStore& store, std::u16string_view subkey);
std::vector<StoredBookmark> ReadStoredBookmarks(SettingsStore& store, std::u16string_view subkey);

// The key of a book's highlights below its subkey, one value each named by Highlight::Key(), and
// those of them that read, in the order stored.
std::u16string HighlightsKey(std::u16string_view subkey);
std::vector<Highlight> ReadStoredHighlights(SettingsStore& store, std::u16string_view subkey);

// "Software\Tovin\<application>\Bookmarks".
std::u16string BookmarksKey();
// The time stamp of now: local wall-clock time in 100-ns units since 1 January 1601.
std::uint64_t LocalTimeStamp();

// A reading position: "paragraph,offset,body"; two numbers read with body 0.
std::optional<FilePos> ParsePosition(std::u16string_view data);
std::u16string FormatPosition(const FilePos& pos);

// Names of values and subkeys: "%", "/" and "\" as "%" and four uppercase hex digits.
std::u16string EscapeName(std::u16string_view name);
std::u16string UnescapeName(std::u16string_view name);
// Lines of the export file: "%", CR and LF as "%" and four uppercase hex digits.
std::u16string EscapeLine(std::u16string_view line);
// Fields of a sync journal line: "%", tab, CR and LF as "%" and four uppercase hex digits; read
// back with UnescapeName.
std::u16string EscapeField(std::u16string_view field);

}  // namespace tovin
