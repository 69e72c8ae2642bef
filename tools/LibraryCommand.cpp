/*
 * Lists, extends and prunes the library store from the command line. Listing and adding first run
 * Refresh, which scans to the end, so they print an up-to-date state; removing works on the store
 * as it stands. Listings pass through a catalogue, which settles the rows and their order, and
 * come out as plain lines or as a JSON array.
 */
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "app/LibraryCatalogue.h"
#include "core/BookSource.h"
#include "platform/ErrorReport.h"
#include "platform/Utf.h"
#include "records/LibraryScan.h"
#include "records/LibraryStore.h"
#include "tools/TextEscape.h"
#include "tools/ToolCommand.h"

namespace tovin::tool {

namespace {

constexpr auto kTakeEvery = std::chrono::milliseconds(20);

// Reads what the folders and the book records hold that the store does not know yet.
void Refresh(LibraryStore& store) {
  std::unique_ptr<LibraryScan> scan = ScanLibrary(store);
  while (!scan->Finished()) {
    // Sleeps just when a round stored nothing; while results keep coming, the next round follows
    // at once.
    if (TakeScanned(*scan, store).stored.empty()) std::this_thread::sleep_for(kTakeEvery);
  }
  NoteLastRead(store);
}

// A quoted JSON string in UTF-8. Quotes and backslashes get a backslash before them, and other
// control characters a four-digit hex escape, so a newline ends in 000a.
std::string Json(std::u16string_view text) {
  std::string out = "\"";
  for (char c : ToUtf8(text)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      // The cast matters where char is signed: the UTF-8 bytes from 0x80 up would be negative and
      // pass for control characters.
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // Room for the six characters of an escape and the closing null.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The series name with its number after a space, or the name alone without a number. A number
// without a series gives an empty text.
std::u16string SeriesText(const LibraryBook& book) {
  if (book.metadata.series.empty() || book.metadata.seriesNumber.empty())
    return book.metadata.series;
  return book.metadata.series + u" " + book.metadata.seriesNumber;
}

void PrintLine(const LibraryBook& book) {
  std::printf("%s %d%% |%s|%s|%s|%s|\n",
              book.readable ? ToUtf8(FormatLabel(book.format)).c_str() : "UNREADABLE",
              ShownProgress(book), EscapeText(ShownTitle(book)).c_str(),
              EscapeText(book.metadata.Authors()).c_str(), EscapeText(SeriesText(book)).c_str(),
              EscapeText(book.path).c_str());
}

// One array element on a line. The last one goes without its comma, as JSON allows none before the
// closing bracket.
void PrintJson(const LibraryBook& book, bool last) {
  std::string authors;
  // The test for the first author holds even for an empty name, since Json answers at least the
  // two quotes.
  for (const std::u16string& author : book.metadata.authors)
    authors += (authors.empty() ? "" : ",") + Json(author);
  std::printf(
      "{\"format\":%s,\"readable\":%s,\"progress\":%d,\"title\":%s,\"authors\":[%s],"
      "\"series\":%s,\"number\":%s,\"language\":%s,\"path\":%s,\"lastRead\":%llu}%s\n",
      Json(FormatLabel(book.format)).c_str(), book.readable ? "true" : "false", ShownProgress(book),
      Json(ShownTitle(book)).c_str(), authors.c_str(), Json(book.metadata.series).c_str(),
      Json(book.metadata.seriesNumber).c_str(), Json(book.metadata.language).c_str(),
      Json(book.path).c_str(), static_cast<unsigned long long>(book.lastRead), last ? "" : ",");
}

int List(LibraryStore& store, bool json) {
  Refresh(store);
  LibraryCatalogue catalogue;
  catalogue.Set(store.Books());
  // The brackets are printed for an empty library too, which keeps the output a valid array.
  if (json) std::printf("[\n");
  for (std::size_t row = 0; row < catalogue.Count(); ++row) {
    if (json)
      PrintJson(catalogue.At(row), row + 1 == catalogue.Count());
    else
      PrintLine(catalogue.At(row));
  }
  if (json) std::printf("]\n");
  return 0;
}

int Add(LibraryStore& store, const std::string& folder) {
  const std::u16string path = FullPath(FromUtf8Bytes(folder));
  // With an error code, is_directory answers false for a path it cannot examine instead of
  // throwing.
  std::error_code error;
  if (!std::filesystem::is_directory(std::filesystem::path(path), error)) {
    ReportError(u"No folder '%s'", folder);
    return 1;
  }
  store.AddFolder(path);
  // Counted before the scan, so the number printed is the growth of the whole store: 10 books
  // before and 13 after print 3.
  const std::size_t before = store.Books().size();
  Refresh(store);
  std::printf("%zu books added\n", store.Books().size() - before);
  return 0;
}

int Remove(LibraryStore& store, const std::string& book) {
  // The path is made full in the same way as in Add, so a relative one can be given.
  if (!store.Remove(FullPath(FromUtf8Bytes(book)))) {
    ReportError(u"No book '%s' in the library", book);
    return 1;
  }
  return 0;
}

}  // namespace

// Each form must match in its exact number of arguments; a missing or extra one falls through to
// the UsageError. No arguments at all means the plain list.
int RunLibrary(const Arguments& args) {
  LibraryStore store(LibraryStore::DefaultLocation());
  if (args.empty() || (args[0] == "--list" && args.size() == 1)) return List(store, false);
  if (args[0] == "--list" && args.size() == 2 && args[1] == "--json") return List(store, true);
  if (args[0] == "--add" && args.size() == 2) return Add(store, args[1]);
  if (args[0] == "--remove" && args.size() == 2) return Remove(store, args[1]);
  throw UsageError("library needs --add DIR, --list [--json] or --remove PATH");
}

}  // namespace tovin::tool
