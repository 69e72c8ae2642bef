/*
 * Lists the matches of a pattern in a book by driving the same kind of stepwise search as the
 * view. The options are checked before the book is opened, but the body number only afterwards,
 * since the book itself tells how many bodies it has. A search without matches still prints its
 * count and returns 0.
 */
#include <cstdio>
#include <string>

#include "core/TextFile.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "tools/BookFile.h"
#include "tools/ToolCommand.h"
#include "view/TextSearch.h"

namespace tovin::tool {

namespace {

struct Options {
  std::string book;
  std::string pattern;
  bool matchCase = false;
  int body = 0;
};

Options ParseOptions(const Arguments& args) {
  Options options;
  // Counts the plain arguments: the first fills book, the second pattern. A third one, or an
  // unknown argument starting with "--", is an error, so a pattern cannot start with "--".
  int positional = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--match-case") {
      options.matchCase = true;
    } else if (arg == "--body") {
      // The value is consumed with its option: in "--body 2 a.txt word" the 2 never counts as the
      // book.
      if (i + 1 == args.size()) throw UsageError(arg + " needs a value");
      options.body = ParseIntOption(arg, args[++i]);
    } else if (positional < 2 && !arg.starts_with("--")) {
      (positional++ == 0 ? options.book : options.pattern) = arg;
    } else {
      throw UsageError("unknown argument '" + arg + "' for find");
    }
  }
  if (positional < 2) throw UsageError("find needs BOOK and PATTERN");
  if (options.pattern.empty()) throw UsageError("find needs a pattern that is not empty");
  return options;
}

}  // namespace

// Every match in the order "Find..." and then "Find next" reach them through the whole body:
// one line P,O,B each, then "matches N".
int RunFind(const Arguments& args) {
  const Options options = ParseOptions(args);
  std::unique_ptr<Book> document = OpenDocumentForTool(options.book);
  if (!document) return 1;
  if (options.body < 0 || options.body >= document->Main().BodyCount())
    throw UsageError("the book has no body " + std::to_string(options.body));
  TextSearch search;
  search.Start(FromUtf8(options.pattern), options.matchCase, options.body);
  int matches = 0;
  for (auto match = search.Step(*document); match; match = search.Step(*document)) {
    std::printf("%d,%d,%d\n", match->para, match->offset, match->body);
    ++matches;
    // The search must be moved past this match before the next Step. When it cannot move, the
    // match has already been counted.
    if (!search.Advance(*document)) break;
  }
  std::printf("matches %d\n", matches);
  return 0;
}

}  // namespace tovin::tool
