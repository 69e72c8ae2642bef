#pragma once

#include <optional>
#include <string>

namespace tovin {

// What choosing and opening the first book needs of the application.
class StartupHost {
 public:
  virtual ~StartupHost() = default;
  // The path of the book read last, or empty.
  virtual std::u16string LastBook() = 0;
  // "OpenPath" of "Parameters" (empty when absent), and its writer.
  virtual std::u16string ReadOpenPath() = 0;
  virtual void WriteOpenPath(const std::u16string& path) = 0;
  // The open-file browser from start: the chosen path or empty; start becomes the place shown
  // last.
  virtual std::u16string BrowseForFile(std::u16string& start) = 0;
  // Opens the book and keeps it for the view; false when it could not be opened.
  virtual bool OpenBook(const std::u16string& path) = 0;
  virtual void ShowError(const std::u16string& message) = 0;
  // A signal asked the program to end: nothing more is asked or shown.
  virtual bool Quitting() const = 0;
  // With no book named and none read before: shows the library instead of the browser, true
  // when it did.
  virtual bool ShowLibrary() { return false; }
};

struct StartupChoice {
  bool opened = false;
  bool dictionaryMode = false;
  bool library = false;  // the library is shown instead of a book
  std::u16string path;   // the path that opened
};

// The empty document shown in dictionary mode.
inline constexpr char16_t kEmptyDocument[] = u"/dev/null";

// Loads the element styles, then chooses and opens the first book from the whole command line:
// "-d" is dictionary mode over the empty document; an empty line means the book read last, or the
// library when there is none and the host shows one; a ".zip" path or nothing at all opens the
// browser; a path that fails once in double quotes is
// tried without them. When nothing opens the user has been told and the program ends; when the
// program is asked to end meanwhile, it ends without asking or telling more.
StartupChoice StartupOpen(std::u16string commandLine, StartupHost& host);

// Opens a path handed over or chosen later: tried as given, then (when retryWithoutQuotes) once
// without enclosing double quotes. Answers the path that opened, which names the book from then
// on; on failure shows "Can't open file '%s'" with the path as received and answers nothing.
std::optional<std::u16string> OpenPathWithQuoteRetry(const std::u16string& path, StartupHost& host,
                                                     bool retryWithoutQuotes = true);

// The open-file browser from start; "OpenPath" is rewritten when it ended elsewhere.
std::u16string BrowseFrom(StartupHost& host, const std::u16string& start);

// Where "Open..." starts the browser: the folder that holds the book being read (for a book in an
// archive, the archive's folder), or openPath when no book is read or its folder is gone.
std::u16string BrowseStart(const std::u16string& book, const std::u16string& openPath);

// The part of a path after its last "/" or "\".
std::u16string FileNamePart(const std::u16string& path);

}  // namespace tovin
