/*
 * Finds the first book to read and opens it, reaching the screen, the settings and the book itself
 * through StartupHost. StartupOpen carries one candidate path round a loop: an empty path or a zip
 * name goes to the browser, what comes out goes to OpenBook, and a failure empties the candidate
 * so that the next pass browses. The element styles are loaded before any of this. The other
 * functions serve paths that arrive later and the folder where the browser starts.
 */
#include "app/StartupOpen.h"

#include <filesystem>

#include "formats/archive/ArchiveMember.h"
#include "formats/markup/StyleTable.h"
#include "platform/Format.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

bool Quoted(const std::u16string& text) {
  // At least three characters, so that something is left between the quotes: a bare "" does not
  // count.
  return text.size() >= 3 && text.front() == u'"' && text.back() == u'"';
}

std::u16string CantOpen(const std::u16string& path) {
  return FormatText(u"Can't open file '%s'", {path});
}

}  // namespace

std::u16string BrowseFrom(StartupHost& host, const std::u16string& start) {
  std::u16string shown = start;
  std::u16string chosen = host.BrowseForFile(shown);
  // Stored after a cancelled browse too: the test looks at where the browser ended, not at whether
  // a file was chosen.
  if (shown != start) host.WriteOpenPath(shown);
  return chosen;
}

std::u16string BrowseStart(const std::u16string& book, const std::u16string& openPath) {
  if (book.empty() || book == kEmptyDocument) return openPath;
  namespace fs = std::filesystem;
  std::error_code error;
  // For /books/a.zip/part/one.txt the climb starts at /books/a.zip/part, passes /books/a.zip,
  // which is a file, and ends at /books.
  fs::path folder = fs::path(ToUtf8(book)).parent_path();
  // A member's path runs on inside its archive: the first real folder above it holds the archive.
  while (!folder.empty() && !fs::is_directory(folder, error)) {
    // A root is its own parent, so without this test the climb would never end.
    if (folder == folder.parent_path()) return openPath;
    folder = folder.parent_path();
  }
  return folder.empty() ? openPath : FromUtf8(folder.string());
}

std::u16string FileNamePart(const std::u16string& path) {
  std::size_t slash = path.find_last_of(u"/\\");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

StartupChoice StartupOpen(std::u16string commandLine, StartupHost& host) {
  LoadStyles();
  StartupChoice choice;
  if (commandLine == u"-d") {
    choice.dictionaryMode = true;
    // Not being empty, this skips the last book and the library and is opened in the loop like a
    // named book.
    commandLine = kEmptyDocument;
  }
  if (commandLine.empty()) {
    commandLine = host.LastBook();
    if (commandLine.empty() && host.ShowLibrary()) {
      choice.library = true;
      return choice;
    }
  }
  // Whether a book was named at all: when the browser is cancelled after a named book failed,
  // the message must not claim that none was.
  const bool named = !commandLine.empty();
  // Stays set for the whole loop, so quotes come off one path at most, and only its outer pair.
  bool quotesStripped = false;
  while (!host.Quitting()) {
    if (commandLine.empty())
      commandLine = BrowseFrom(host, host.ReadOpenPath());
    else if (IsZipName(commandLine))
      commandLine = BrowseFrom(host, commandLine);
    // The browser may have come back empty because of the signal; that is not to be reported as a
    // missing book.
    if (host.Quitting()) break;
    if (commandLine.empty()) {
      host.ShowError(
          named ? u"No book was opened."
                : u"No file name provided on the command line, and no recent files found.");
      return choice;
    }
    if (host.OpenBook(commandLine)) {
      choice.opened = true;
      choice.path = commandLine;
      return choice;
    }
    if (!quotesStripped && Quoted(commandLine)) {
      commandLine = commandLine.substr(1, commandLine.size() - 2);
      quotesStripped = true;
      continue;
    }
    host.ShowError(CantOpen(commandLine));
    commandLine.clear();
  }
  return choice;
}

std::optional<std::u16string> OpenPathWithQuoteRetry(const std::u16string& path, StartupHost& host,
                                                     bool retryWithoutQuotes) {
  if (path.empty()) return std::nullopt;
  if (host.OpenBook(path)) return path;
  if (retryWithoutQuotes && Quoted(path)) {
    std::u16string unquoted = path.substr(1, path.size() - 2);
    if (host.OpenBook(unquoted)) return unquoted;
  }
  host.ShowError(CantOpen(path));
  return std::nullopt;
}

}  // namespace tovin
