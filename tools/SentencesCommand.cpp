#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/TextFile.h"
#include "layout/TextFormatter.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "records/BookRecord.h"
#include "tools/BookFile.h"
#include "tools/ProcessEnd.h"
#include "tools/TextEscape.h"
#include "tools/ToolApplication.h"
#include "tools/ToolCommand.h"
#include "view/SentenceReader.h"
#include "view/ViewController.h"
#include "view/qt/ImageViewHost.h"

namespace tovin::tool {

namespace {

struct Options {
  std::string book;
  int page = 0;  // 0: no page laid out
  int width = 0;
  int height = 0;
  std::optional<FilePos> pos;
  std::optional<int> count;
};

Options ParseOptions(const Arguments& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
      return args[++i];
    };
    if (arg == "--page") {
      options.page = ParseIntOption(arg, value());
      if (options.page < 1) throw UsageError("--page counts from 1");
    } else if (arg == "--width" || arg == "--height") {
      const int size = ParseIntOption(arg, value());
      if (size < 1 || size > 16384) throw UsageError(arg + " needs a number from 1 to 16384");
      (arg == "--width" ? options.width : options.height) = size;
    } else if (arg == "--pos") {
      const std::string& text = value();
      options.pos = ParsePosition(FromUtf8(text));
      if (!options.pos) throw UsageError("--pos takes PARAGRAPH,OFFSET,BODY, not '" + text + "'");
    } else if (arg == "--count") {
      options.count = ParseIntOption(arg, value());
      if (*options.count < 0) throw UsageError("--count takes a number from 0");
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError("unknown option '" + arg + "' for sentences");
    } else if (options.book.empty()) {
      options.book = arg;
    } else {
      throw UsageError("sentences takes one book, not also '" + arg + "'");
    }
  }
  if (options.book.empty()) throw UsageError("sentences needs a BOOK");
  const bool page = options.page > 0 || options.width > 0 || options.height > 0;
  if (page && (options.page == 0 || options.width == 0 || options.height == 0))
    throw UsageError("a page needs --page, --width and --height together");
  if (page && options.pos) throw UsageError("sentences takes a page or --pos, not both");
  return options;
}

// Prints what is read from from on: to end, or count sentences, or to the end of the body, in
// the language of sample, the text where reading starts.
void PrintSentences(Book& book, std::u16string_view sample, FilePos from,
                    std::optional<FilePos> end, std::optional<int> count) {
  SentenceReader reader(book, SpeechLanguage(book, sample));
  for (int printed = 0; !count || printed < *count; ++printed) {
    const std::optional<Sentence> sentence = reader.Next(from);
    if (!sentence || (end && !(sentence->start < *end))) break;
    const FilePos& at = sentence->start;
    std::printf("%d,%d,%d %d |%s|\n", at.para, at.offset, at.body, sentence->length,
                EscapeText(sentence->text).c_str());
    from = {at.para, at.offset + sentence->length, at.body};
  }
}

// The page laid out as the reader shows it, read from its first character.
int PrintPage(std::unique_ptr<Book> book, const Options& options) {
  auto application = MakeToolApplication();
  QImage image(options.width, options.height, QImage::Format_RGB32);
  ImageViewHost host(image);
  ViewController view(host);
  view.SetSavesPositions(false);
  view.InitAfterAttach({0, 0, options.width, options.height});
  view.SetDocument(std::move(book));
  view.GoTo(FilePos{});
  TextFormatter& formatter = *view.Formatter();
  for (int page = 1; page < options.page; ++page) {
    const FilePos before = formatter.PageStart();
    if (!formatter.IsAtEnd()) view.Step(false, ViewController::StepUnit::Page);
    if (formatter.PageStart() == before) {
      std::fprintf(stderr, "tovin: %s has only %d pages\n", options.book.c_str(), page);
      return 1;
    }
  }
  // Without a count, the sentences that begin on the page.
  const std::optional<FilePos> end =
      options.count ? std::nullopt : std::optional<FilePos>(formatter.PageEnd());
  std::u16string page;
  for (const LineRecord& line : formatter.Lines()) page += line.text;
  PrintSentences(*view.GetDocument(), page, formatter.PageStart(), end, options.count);
  return EndProcess(0);
}

}  // namespace

// The sentences reading aloud speaks from a place, one "P,O,B LENGTH |TEXT|" a line: those that
// begin on a page, or all from a position to the end of its body, or --count of them.
int RunSentences(const Arguments& args) {
  const Options options = ParseOptions(args);
  std::unique_ptr<Book> book = OpenDocumentForTool(options.book);
  if (!book) return 1;
  if (options.page > 0) return PrintPage(std::move(book), options);
  const FilePos from = options.pos.value_or(FilePos{});
  if (from.body < 0 || from.body >= book->Main().BodyCount())
    throw UsageError("the book has no body " + std::to_string(from.body));
  // The text where reading starts tells the language of a book that does not name it.
  std::u16string sample;
  for (int para = from.para; para < book->Main().ParagraphCount(from.body) && sample.size() < 2000;
       ++para)
    sample += book->GetParagraph(from.body, para).Text().substr(0, 2000);
  PrintSentences(*book, sample, from, std::nullopt, options.count);
  return EndProcess(0);
}

}  // namespace tovin::tool
