/*
 * Parses the arguments, then runs one action on highlights: add, delete, export or, when none is
 * asked for, list. The form and combination of the arguments are checked before the store is
 * reached, so wrong usage there changes nothing. Adding and deleting ask for a writable store and
 * go through the book's state; listings and exports go to standard output.
 */
#include <cstdio>
#include <string>

#include "platform/ErrorReport.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "records/BookRecord.h"
#include "records/BookState.h"
#include "records/HighlightExport.h"
#include "records/HighlightText.h"
#include "tools/BookFile.h"
#include "tools/StoreReading.h"
#include "tools/TextEscape.h"
#include "tools/ToolCommand.h"

namespace tovin::tool {

namespace {

// What a listing shows of a highlight's text; the export shows it whole.
constexpr std::size_t kListedText = 2000;

// The optionals choose the action: add, remove and format stay empty unless given. Colour and note
// are used by Add alone.
struct HighlightOptions {
  std::string book;
  bool all = false;
  std::optional<HighlightFormat> format;
  std::optional<std::pair<FilePos, FilePos>> add;
  std::optional<FilePos> remove;
  HighlightColour colour = HighlightColour::Yellow;
  std::u16string note;
};

// Parses a P,O,B position, or throws a UsageError that names the option and the text given.
FilePos PositionOption(const std::string& option, const std::string& value) {
  const std::optional<FilePos> pos = ParsePosition(FromUtf8Bytes(value));
  if (!pos) throw UsageError(option + " needs a position P,O,B, not '" + value + "'");
  return *pos;
}

HighlightOptions ParseOptions(const Arguments& args) {
  HighlightOptions options;
  // Answers the argument after i and moves i onto it, so the loop's own step then goes past the
  // value. That is why i is taken by reference.
  auto value = [&](std::size_t& i) -> const std::string& {
    if (i + 1 >= args.size()) throw UsageError(args[i] + " needs a value");
    return args[++i];
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Bound to the option itself, so arg still names it after value has moved i on.
    const std::string& arg = args[i];
    if (arg == "--all") {
      options.all = true;
    } else if (arg == "--format") {
      options.format = ParseHighlightFormat(FromUtf8Bytes(value(i)));
      if (!options.format) throw UsageError("--format needs md, txt or html");
    } else if (arg == "--add") {
      // Start is read in a statement of its own because each call advances i: the first value must
      // be taken before the second.
      const FilePos start = PositionOption(arg, value(i));
      options.add = {{start, PositionOption(arg, value(i))}};
    } else if (arg == "--delete") {
      options.remove = PositionOption(arg, value(i));
    } else if (arg == "--colour" || arg == "--color") {
      const std::optional<HighlightColour> colour = ParseHighlightColour(FromUtf8Bytes(value(i)));
      if (!colour) throw UsageError(arg + " needs yellow, green, blue, pink or underline");
      options.colour = *colour;
    } else if (arg == "--note") {
      options.note = UnescapeText(value(i));
    } else if (arg.starts_with("--") || !options.book.empty()) {
      // A second bare word ends here too, as there is room for one book.
      throw UsageError("unknown argument '" + arg + "' for highlights");
    } else {
      options.book = arg;
    }
  }
  // Counts the actions asked for. "BOOK --delete P --format md" gives 2 and is refused below; 0 is
  // allowed and means listing.
  const int actions = (options.add ? 1 : 0) + (options.remove ? 1 : 0) + (options.format ? 1 : 0);
  // With --all a format is required and a book, --add or --delete is refused. Without it a book is
  // required, with one action at most.
  if (options.all ? !options.book.empty() || !options.format || options.add || options.remove
                  : options.book.empty() || actions > 1)
    throw UsageError(
        "highlights needs BOOK [--add START END [--colour NAME] [--note TEXT] | --delete START | "
        "--format md|txt|html], or --all --format md|txt|html");
  return options;
}

void List(Book& book) {
  for (const Highlight& h : book.State().Highlights().Items()) {
    std::printf("%s %s %s |%s| |%s|\n", ToUtf8Bytes(FormatPosition(h.start)).c_str(),
                ToUtf8Bytes(FormatPosition(h.end)).c_str(),
                ToUtf8Bytes(HighlightColourName(h.colour)).c_str(),
                EscapeText(RangeText(book, h.start, h.end, kListedText)).c_str(),
                EscapeText(h.note).c_str());
  }
}

int Add(BookState& state, const HighlightOptions& options) {
  auto [start, end] = *options.add;
  // Ends given backwards are swapped, so what is left to refuse is an empty range or one that
  // spans two bodies.
  if (end < start) std::swap(start, end);
  if (start.body != end.body || start == end)
    throw UsageError("--add needs START before END in one body");
  if (!state.AddHighlight({start, end, options.colour, LocalTimeStamp(), options.note})) {
    std::fprintf(stderr, "tovin: the highlight could not be written\n");
    return 1;
  }
  return 0;
}

int Remove(BookState& state, const FilePos& start) {
  // Highlights are removed by index, so the start position is looked up first; finding none is an
  // error with status 1.
  const std::optional<std::size_t> index = state.Highlights().FindStart(start);
  if (!index) {
    std::fprintf(stderr, "tovin: no highlight starts at %s\n",
                 ToUtf8Bytes(FormatPosition(start)).c_str());
    return 1;
  }
  return state.RemoveHighlight(*index) ? 0 : 1;
}

void Print(const std::u16string& text) { std::fputs(ToUtf8Bytes(text).c_str(), stdout); }

}  // namespace

// Lists, adds, deletes and exports a book's highlights, or exports every book's.
int RunHighlights(const Arguments& args) {
  const HighlightOptions options = ParseOptions(args);
  const bool writes = options.add || options.remove;
  // Has to come before the store is first fetched below, so that the store is set up with write
  // access. Listing and exporting leave the default access as it is.
  if (writes) SettingsStore::ConfigureDefault(SettingsStore::Access::ReadWrite, 10000);
  SettingsStore& store = Profile::Application().Store();
  if (!ReadableStore(store)) return 1;
  if (options.all) {
    // The exporter opens each book through this callback. Changes to the state are dropped so that
    // exporting leaves the book's record alone, and a book that does not open is passed on as
    // null.
    Print(ExportAllHighlights(*options.format, [](std::u16string_view path) {
      std::unique_ptr<Book> book = Book::Open(path);
      if (book) book->State().DiscardChanges();
      return book;
    }));
    return 0;
  }
  std::unique_ptr<Book> book = OpenDocumentForTool(options.book);
  if (!book) return 1;
  if (options.add) return Add(book->State(), options);
  if (options.remove) return Remove(book->State(), *options.remove);
  if (options.format) {
    // One book is wrapped as a list of one, the form the formatter takes.
    Print(FormatHighlights({CollectHighlights(*book)}, *options.format));
    return 0;
  }
  List(*book);
  return 0;
}

}  // namespace tovin::tool
