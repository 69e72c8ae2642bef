/*
 * Handles changes the settings store still holds when the reader ends. SaveBeforeExit tries the
 * write again until it works or the person quits, and UnsavedMessage words the question anew from
 * the pending keys after each failure.
 */
#include "app/UnsavedRecords.h"

#include <vector>

#include "platform/Format.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "records/BookRecord.h"
#include "records/BookStore.h"

namespace tovin {

namespace {

// Key paths compare without regard to ASCII case, as the store compares them.
bool SameKeyStart(std::u16string_view key, std::u16string_view start) {
  if (key.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    char16_t a = key[i], b = start[i];
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a - u'A' + u'a');
    if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b - u'A' + u'a');
    if (a != b) return false;
  }
  return true;
}

}  // namespace

std::u16string UnsavedMessage(const SettingsStore& store) {
  // The closing backslash keeps out keys that merely begin with the same letters.
  const std::u16string books = BookmarksKey() + u"\\";
  std::u16string names;
  bool settings = false;
  for (const std::u16string& key : store.PendingKeys()) {
    if (!SameKeyStart(key, books)) {
      // The bookmarks key itself, without anything below it, counts neither as a book nor as a
      // setting.
      settings = settings || !SameKeyStart(key + u"\\", books);
      continue;
    }
    // The name is the part up to the next backslash. Without one, find answers npos and the length
    // stays larger than what is left, so substr takes the rest.
    std::u16string name =
        UnescapeName(key.substr(books.size(), key.find(u'\\', books.size()) - books.size()));
    if (!names.empty()) names += u", ";
    names += u"'" + name + u"'";
  }
  std::u16string what;
  if (!names.empty()) what = u"the reading position and bookmarks of " + names;
  if (settings) what += what.empty() ? u"changed settings" : u", and changed settings";
  return FormatText(
      u"These changes could not be saved in '%s' and are lost if the reader ends "
      u"now: %s.",
      {FormatArg(store.File().string()), what});
}

bool SaveBeforeExit(const std::function<UnsavedChoice(const std::u16string& message)>& ask,
                    const std::function<std::optional<std::filesystem::path>()>& chooseFile) {
  SettingsStore& store = Profile::Application().Store();
  while (!store.RetryPending()) {
    switch (ask(UnsavedMessage(store))) {
      case UnsavedChoice::TryAgain:
        break;
      case UnsavedChoice::Export:
        // An export does not end the loop: the write is tried again, and if it still fails the
        // question returns.
        if (std::optional<std::filesystem::path> file = chooseFile()) ExportBookmarks(*file);
        break;
      case UnsavedChoice::Quit:
        return false;
    }
  }
  return true;
}

}  // namespace tovin
