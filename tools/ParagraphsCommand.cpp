/*
 * Opens a book in a given or automatically chosen format and encoding and prints one of its bodies
 * paragraph by paragraph. The options are parsed first, then the file is opened, a TextFile made
 * over it, and the body number checked against it. A header line with the totals comes before the
 * paragraphs, and --attrs adds attributes and items to them.
 */
#include <cstdio>
#include <string>

#include "core/CodePages.h"
#include "core/FormatChoice.h"
#include "core/TextFile.h"
#include "formats/TextFileFactory.h"
#include "platform/ErrorReport.h"
#include "tools/BookFile.h"
#include "tools/TextEscape.h"
#include "tools/ToolCommand.h"

namespace tovin::tool {

namespace {

struct Options {
  std::string book;
  int format = kFormatAuto;
  int encoding = kAutoEncoding;
  int body = 0;
  bool attrs = false;
};

Options ParseOptions(const Arguments& args) {
  Options options;
  bool haveBook = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--attrs") {
      options.attrs = true;
    } else if (arg == "--format" || arg == "--encoding" || arg == "--body") {
      if (i + 1 == args.size()) throw UsageError(arg + " needs a value");
      // Stepping i here uses up the value, so the loop does not take it for the book: in "--body 2
      // novel" the book is novel.
      int value = ParseIntOption(arg, args[++i]);
      if (arg == "--format") {
        if (value < kFormatAuto || value > kFormatJpeg)
          throw UsageError("unknown format " + args[i] +
                           " (the formats are listed by 'tovin help')");
        options.format = value;
      } else if (arg == "--body") {
        // Checked only in RunParagraphs, since the number of bodies is known once the book is
        // open.
        options.body = value;
      } else if (value != kAutoEncoding && (options.encoding = FindCodePage(value)) < 0) {
        // The encoding kept is the result of FindCodePage, not the number typed; a negative result
        // means the number is unknown.
        throw UsageError("no code page " + args[i]);
      }
    } else if (!haveBook && !arg.starts_with("--")) {
      options.book = arg;
      // A flag rather than a test for an empty name, so even an empty argument counts as the book
      // and a second one is refused.
      haveBook = true;
    } else {
      throw UsageError("unknown argument '" + arg + "' for paragraphs");
    }
  }
  if (!haveBook) throw UsageError("paragraphs needs BOOK");
  return options;
}

void PrintParagraph(TextFile& text, int body, int para, bool withAttrs) {
  Paragraph paragraph = text.GetParagraph(body, para);
  std::printf("%d %d %d 0x%02x %d %d %d |%s|\n", para, text.ParagraphStart(body, para),
              paragraph.Length(), paragraph.flags, paragraph.leftIndent, paragraph.rightIndent,
              paragraph.firstIndent, EscapeText(paragraph.Text()).c_str());
  // Columns come before rows in the spans: a cell two columns wide and one row high shows as 2x1.
  if (const TableCell& cell = paragraph.cell; cell.InTable())
    std::printf("  cell table %d row %d column %d spans %dx%d flags 0x%02x\n", cell.table, cell.row,
                cell.column, cell.columnSpan, cell.rowSpan, cell.flags);
  if (!withAttrs) return;
  std::printf("  attrs");
  for (Attr attr : paragraph.Attrs()) std::printf(" %04x", attr);
  std::printf("\n");
  for (const ParagraphItem& item : paragraph.Items())
    std::printf("  item %d %d %s\n", item.start, item.length, EscapeText(item.target).c_str());
}

}  // namespace

int RunParagraphs(const Arguments& args) {
  Options options = ParseOptions(args);
  // The text is given only a raw pointer to this file. Locals are destroyed in reverse order, so
  // declaring the file first keeps it alive longer than the text.
  std::unique_ptr<BufferedFile> file = OpenBookFile(options.book);
  if (!file) return 1;
  std::unique_ptr<TextFile> text =
      MakeTextFile({file.get(), options.format, options.encoding, nullptr, nullptr});
  if (!text) {
    ReportError(u"Can't open file '%s'", options.book);
    return 1;
  }
  int body = options.body;
  // With two bodies, 0 and 1 pass and 2 throws; the calls below rely on a valid number.
  if (body < 0 || body >= text->BodyCount())
    throw UsageError("the book has no body " + std::to_string(body));
  int count = text->ParagraphCount(body);
  std::printf("body %d %s paragraphs %d chars %d\n", body, EscapeText(text->BodyName(body)).c_str(),
              count, text->EndPosition(body));
  for (int para = 0; para < count; ++para) PrintParagraph(*text, body, para, options.attrs);
  return 0;
}

}  // namespace tovin::tool
