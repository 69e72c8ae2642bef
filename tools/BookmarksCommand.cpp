/*
 * Prints the stored book records as tab-separated lines, straight from the settings store and
 * without opening a book. Each string value under the bookmarks key is one record, and its
 * position and bookmarks come from the subkey of the same name. Values of another type or that do
 * not parse are passed over.
 */
#include <cstdio>
#include <string>

#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "records/BookRecord.h"
#include "tools/StoreReading.h"
#include "tools/TextEscape.h"
#include "tools/ToolCommand.h"

namespace tovin::tool {

// Every book record as the reader would read it: one line per book, then one per bookmark.
int RunBookmarks(const Arguments& args) {
  if (!args.empty()) throw UsageError("bookmarks takes no arguments");
  SettingsStore& store = Profile::Application().Store();
  if (!ReadableStore(store)) return 1;
  const std::u16string key = BookmarksKey();
  for (const StoredValue& value : store.Values(key)) {
    if (value.type != ValueType::String) continue;
    std::optional<BookRecord> record = BookRecord::Parse(value.AsString().value_or(u""));
    if (!record) continue;
    // The subkey takes the name as it is stored; it is unescaped just for printing.
    const std::u16string subkey = key + u"\\" + value.name;
    // A record without a stored position is still listed, at the default one.
    FilePos position = ReadStoredPosition(store, subkey).value_or(FilePos{});
    std::printf("%s\t%d\t%d\t%s\t%s\n", EscapeText(UnescapeName(value.name)).c_str(),
                record->format, record->encoding, EscapeText(FormatPosition(position)).c_str(),
                EscapeText(record->path).c_str());
    for (const StoredBookmark& bookmark : ReadStoredBookmarks(store, subkey)) {
      std::printf("\tbookmark %s\t%s\n", EscapeText(FormatPosition(bookmark.pos)).c_str(),
                  EscapeText(bookmark.text).c_str());
    }
  }
  return 0;
}

}  // namespace tovin::tool
