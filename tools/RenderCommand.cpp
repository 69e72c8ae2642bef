#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Attr.h"
#include "core/TextFile.h"
#include "layout/FontCache.h"
#include "layout/LineOrder.h"
#include "layout/PngFile.h"
#include "layout/RunLook.h"
#include "layout/TextFormatter.h"
#include "platform/ErrorReport.h"
#include "platform/Utf.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/QtDrawingSurface.h"
#include "records/Book.h"
#include "records/BookRecord.h"
#include "settings/ColorProfile.h"
#include "tools/BookFile.h"
#include "tools/ProcessEnd.h"
#include "tools/TextEscape.h"
#include "tools/ToolApplication.h"
#include "tools/ToolCommand.h"
#include "view/ViewController.h"
#include "view/qt/ImageViewHost.h"

namespace tovin::tool {

namespace {

struct RenderOptions {
  std::string book;
  int width = 0;
  int height = 0;
  int page = 1;
  std::optional<int> rotation;
  std::optional<int> columns;
  std::optional<FilePos> pos;
  std::string out;
  bool pages = false;
  bool runs = false;
  bool boxes = false;
};

// Accepts only a whole decimal number within low and high, both included. Anything else, including
// text that makes stol throw, ends in the same UsageError.
int ParseNumber(const std::string& option, const std::string& text, int low, int high) {
  try {
    std::size_t used = 0;
    const long value = std::stol(text, &used);
    if (used == text.size() && value >= low && value <= high) return static_cast<int>(value);
  } catch (const std::exception&) {
  }
  throw UsageError(option + " needs a number from " + std::to_string(low) + " to " +
                   std::to_string(high) + ", not '" + text + "'");
}

// The arguments of "render", or of "lines" (which prints rather than paints).
RenderOptions ParseArguments(const Arguments& args, const std::string& command) {
  RenderOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
      return args[++i];
    };
    if (arg == "--width") {
      options.width = ParseNumber(arg, value(), 1, 16384);
    } else if (arg == "--height") {
      options.height = ParseNumber(arg, value(), 1, 16384);
    } else if (arg == "--page") {
      options.page = ParseNumber(arg, value(), 1, 1 << 30);
    } else if (arg == "--rotate") {
      const int rotation = ParseNumber(arg, value(), 0, 2700);
      if (rotation % 900 != 0) throw UsageError("--rotate takes 0, 900, 1800 or 2700");
      options.rotation = rotation;
    } else if (arg == "--columns") {
      options.columns = ParseNumber(arg, value(), 1, 4);
    } else if (arg == "--pos") {
      const std::string& text = value();
      options.pos = ParsePosition(FromUtf8(text));
      if (!options.pos || std::count(text.begin(), text.end(), ',') != 2)
        throw UsageError("--pos takes PARAGRAPH,OFFSET,BODY, not '" + text + "'");
    } else if (arg == "--out") {
      options.out = value();
    } else if (arg == "--pages") {
      options.pages = true;
    } else if (arg == "--runs" && command == "lines") {
      options.runs = true;
    } else if (arg == "--boxes" && command == "lines") {
      options.boxes = true;
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError("unknown option '" + arg + "' for " + command);
    } else if (options.book.empty()) {
      options.book = arg;
    } else {
      throw UsageError(command + " takes one book, not also '" + arg + "'");
    }
  }
  if (options.book.empty()) throw UsageError(command + " needs a BOOK");
  if (options.width == 0 || options.height == 0)
    throw UsageError(command + " needs --width and --height");
  if (command == "lines" && (options.pages || !options.out.empty()))
    throw UsageError("lines prints the lines of one page; --pages and --out are render's");
  if (command == "render" && !options.pages && options.out.empty())
    throw UsageError("render needs --out PAGE.png or --pages");
  return options;
}

std::string PositionText(const FilePos& pos) {
  return std::to_string(pos.para) + "," + std::to_string(pos.offset) + "," +
         std::to_string(pos.body);
}

// Steps one page on; false at the end, or when the page cannot advance (a line taller than the
// page is never placed).
bool NextPage(ViewController& view) {
  TextFormatter& formatter = *view.Formatter();
  if (formatter.IsAtEnd()) return false;
  const FilePos before = formatter.PageStart();
  view.Step(false, ViewController::StepUnit::Page);
  // An unchanged start means the step got nowhere; going on would loop forever on the same page.
  return formatter.PageStart() != before;
}

// The style letters of a run: b bold, i italic, u underline, s strikethrough, m monospace, c
// small caps; - for none (PrintRuns adds r for right to left).
std::string StyleLetters(Attr attr) {
  static constexpr struct {
    Attr bit;
    char letter;
  } kLetters[] = {{kAttrBold, 'b'},   {kAttrItalic, 'i'},    {kAttrUnderline, 'u'},
                  {kAttrStrike, 's'}, {kAttrMonospace, 'm'}, {kAttrSmallCaps, 'c'}};
  std::string letters;
  for (const auto& [bit, letter] : kLetters)
    if (attr & bit) letters += letter;
  return letters.empty() ? "-" : letters;
}

// "  RUN X WIDTH SHIFT PX STYLE |TEXT|" for each stretch of a line in one look and direction, in
// the order they stand from left to right: X and WIDTH in page pixels from the text area's left,
// SHIFT the baseline shift (up positive), PX the font size in pixels; TEXT in the book's order.
void PrintRuns(const LineRecord& line) {
  constexpr Attr kLook = static_cast<Attr>(~(kAttrHyphenBefore | kAttrHighlight));
  // A plain line keeps no attributes: every character is in the base look.
  auto lookAt = [&](std::size_t k) -> Attr {
    return k < line.attrs.size() ? static_cast<Attr>(line.attrs[k] & kLook) : Attr{0};
  };
  const std::size_t count = std::min(line.widths.size(), line.text.size());
  int x = line.x;
  // Left to right as drawn; a right-to-left run's stretches from its right end, each with r.
  for (const LineRun& run : VisualRuns(line)) {
    std::vector<std::pair<std::size_t, std::size_t>> stretches;
    const std::size_t runEnd = std::min(static_cast<std::size_t>(run.end), count);
    for (std::size_t start = static_cast<std::size_t>(run.start); start < runEnd;) {
      std::size_t end = start + 1;
      while (end < runEnd && lookAt(end) == lookAt(start)) ++end;
      stretches.emplace_back(start, end);
      start = end;
    }
    if (run.rightToLeft) std::reverse(stretches.begin(), stretches.end());
    for (const auto& [start, end] : stretches) {
      const Attr look = lookAt(start);
      int width = 0;
      for (std::size_t k = start; k < end; ++k) width += line.widths[k];
      const int base = FontCache::Instance().BaseSize();
      const std::u16string_view text = std::u16string_view(line.text).substr(start, end - start);
      std::string style = StyleLetters(look);
      if (run.rightToLeft) style = style == "-" ? "r" : style + "r";
      std::printf("  RUN %d %d %d %d %s |%s|\n", x, width, RunBaselineShift(base, look),
                  RunFontSize(base, look), style.c_str(), EscapeText(text).c_str());
      x += width;
    }
  }
}

// The width a line takes on the page: its characters', or its picture's.
int LineWidth(const LineRecord& line, Document& document, QImage& page, int rotation) {
  if (line.flags & LineImage) {
    QtDrawingSurface surface(page);
    ImageResult image;
    return document.TextFileFor(line.position.body)
                   .GetImage(line.image, surface, line.ascent, line.heightLimit, rotation, image)
               ? image.width
               : 0;
  }
  return std::accumulate(line.widths.begin(), line.widths.end(), 0);
}

// COLUMN Y HEIGHT P,O,B HYPHEN |TEXT| for every line of the page, Y from the column's top, with
// the line's runs under it when asked; with its box, COLUMN X Y WIDTH HEIGHT P,O,B HYPHEN |TEXT|,
// X from the page's left.
void PrintLines(ViewController& view, QImage& page, const RenderOptions& options) {
  const TextFormatter& formatter = *view.Formatter();
  for (int column = 0; column < formatter.ColumnCount(); ++column) {
    for (const LineRecord& line : formatter.ColumnLines(column)) {
      const bool hyphen = static_cast<int>(line.text.size()) > line.length && !line.text.empty() &&
                          line.text.back() == u'-' && !(line.flags & LineImage);
      const std::u16string_view text = std::u16string_view(line.text).substr(
          0, hyphen ? line.text.size() - 1 : line.text.size());
      if (options.boxes)
        std::printf("%d %d ", column,
                    column * formatter.ColumnWidth() + formatter.Margin() + line.x);
      else
        std::printf("%d ", column);
      std::printf("%d ", line.y);
      if (options.boxes)
        std::printf("%d ", LineWidth(line, *view.GetDocument(), page, formatter.Orientation()));
      std::printf("%d %s %d |%s|\n", line.height, PositionText(line.position).c_str(),
                  hyphen ? 1 : 0, EscapeText(text).c_str());
      if (options.runs && !(line.flags & LineImage)) PrintRuns(line);
    }
  }
}

int RunPage(const Arguments& args, const std::string& command) {
  const RenderOptions options = ParseArguments(args, command);
  auto application = MakeToolApplication();
  std::unique_ptr<Book> document = OpenDocumentForTool(options.book);
  if (!document) return 1;
  QImage image(options.width, options.height, QImage::Format_RGB32);
  image.fill(ToQColor(ColorProfile::Instance().Get(kColourBackground)));
  ImageViewHost host(image);
  ViewController view(host);
  view.SetSavesPositions(false);
  DisplayOptions display = view.Display();
  LayoutOptions layout = view.Layout();
  if (options.rotation) display.orientation = *options.rotation;
  if (options.columns) layout.columns = *options.columns;
  view.UseOptions(display, layout);
  view.InitAfterAttach({0, 0, options.width, options.height});
  view.SetDocument(std::move(document));

  view.GoTo(options.pos.value_or(FilePos{}));
  if (options.pages) {
    do std::printf("%s\n", PositionText(view.Formatter()->PageStart()).c_str());
    while (NextPage(view));
    return EndProcess(0);
  }
  if (!options.pos) {
    for (int page = 1; page < options.page; ++page) {
      if (!NextPage(view)) {
        std::fprintf(stderr, "tovin: %s has only %d pages\n", options.book.c_str(), page);
        return 1;
      }
    }
  }
  if (command == "lines") {
    PrintLines(view, image, options);
    return EndProcess(0);
  }
  {
    QtDrawingSurface surface(image);
    view.Paint(surface, {0, 0, options.width, options.height});
  }
  if (!WritePng(options.out, image.constBits(), image.width(), image.height(),
                image.bytesPerLine())) {
    std::fprintf(stderr, "tovin: could not write %s\n", options.out.c_str());
    return 1;
  }
  return EndProcess(0);
}

}  // namespace

int RunRender(const Arguments& args) { return RunPage(args, "render"); }
int RunLines(const Arguments& args) { return RunPage(args, "lines"); }

}  // namespace tovin::tool
