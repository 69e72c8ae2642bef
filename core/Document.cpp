/*
 * Stands between the readers that parse a book and the layout and search code that asks for its
 * paragraphs. Reparse and Reload build a new TextFile through Parse and Make and install it only
 * once it is complete, then raise generation_ so that holders of old paragraphs ask again.
 * Paragraph requests pick their text through TextFileFor, which dereferences main_ unless the
 * secondary text answers, so a Reparse must have succeeded first.
 */
#include "core/Document.h"

#include <algorithm>
#include <new>

#include "core/BufferedFile.h"
#include "core/FormatChoice.h"
#include "core/TextFile.h"
#include "platform/ErrorReport.h"

namespace tovin {

namespace {

// Phonetic symbols are drawn with the symbol font whatever the reader said.
constexpr char16_t kFirstPhonetic = 0x0250;
constexpr char16_t kLastPhonetic = 0x02AF;

}  // namespace

void ReportNoMemoryToOpen(std::u16string_view fileName) {
  ReportError(u"Not enough memory to open '%s'", fileName);
}

Document::Document(std::u16string fileName, std::unique_ptr<BufferedFile> source,
                   TextFileMaker maker, LoadProgressFactory progress, const ImageDecoder* images)
    : source_(std::move(source)),
      maker_(maker),
      progress_(std::move(progress)),
      images_(images),
      fileName_(std::move(fileName)) {}

Document::~Document() = default;

Paragraph Document::GetParagraph(int body, int para) {
  Paragraph paragraph = TextFileFor(body).GetParagraph(body, para);
  if (paragraph.IsEmpty()) {
    // An empty cell keeps its place in its table.
    Paragraph space(u" ");
    space.cell = paragraph.cell;
    return space;
  }
  std::u16string_view text = paragraph.Text();
  auto phonetic = [](char16_t c) { return c >= kFirstPhonetic && c <= kLastPhonetic; };
  auto first = std::find_if(text.begin(), text.end(), phonetic);
  if (first != text.end()) {
    // Asked for only once a phonetic character has turned up, so a paragraph without one keeps its
    // attributes untouched.
    std::vector<Attr>& attrs = paragraph.MutableAttrs();
    text = paragraph.Text();
    for (std::size_t i = static_cast<std::size_t>(first - text.begin()); i < text.size(); ++i)
      if (phonetic(text[i])) attrs[i] |= kAttrSymbol;
  }
  return paragraph;
}

int Document::ParagraphLength(int body, int para) {
  return std::max(1, TextFileFor(body).ParagraphLength(body, para));
}

TextFile& Document::TextFileFor(int body) {
  return body == -1 && secondary_ ? *secondary_ : *main_;
}

bool Document::FindInSecondary(std::u16string_view name, FilePos& out) {
  if (!secondary_ || !secondary_->FindAnchor(name, out)) return false;
  out.body = -1;
  return true;
}

std::unique_ptr<TextFile> Document::Make(const TextFileSetup& setup) {
  try {
    return maker_(setup);
  } catch (const std::bad_alloc&) {
    // The half-made reader has gone; the book shown so far stays.
    ReportNoMemoryToOpen(fileName_);
    return nullptr;
  }
}

bool Document::Reparse(int format, int encoding, HeadingSink* headings) {
  // Auto is -1 and fails format >= 0, so choosing it parses again. If Auto had led to HTML,
  // choosing HTML with the same encoding stops here.
  if (main_ && format >= 0 && format == main_->Format() && encoding == encoding_) {
    // Nothing is parsed, and the book's record keeps what it had.
    format_ = format;
    return true;
  }
  std::unique_ptr<TextFile> made = Parse(format, encoding, headings);
  if (!made) return false;
  main_ = std::move(made);
  ++generation_;
  format_ = format;
  encoding_ = encoding;
  ChoicesKept(format_, encoding_);
  return true;
}

std::unique_ptr<TextFile> Document::Parse(int format, int encoding, HeadingSink* headings) {
  // Clears parsing_ on every way out, exceptions included. Declared before progress, it is
  // destroyed after it, so Parsing() still holds while the progress sink goes away.
  struct Flag {
    bool& on;
    explicit Flag(bool& flag) : on(flag) { on = true; }
    ~Flag() { on = false; }
  } parsing(parsing_);
  std::unique_ptr<LoadProgress> progress = progress_ ? progress_(fileName_) : nullptr;
  return Make({source_.get(), format, encoding, progress.get(), headings, images_});
}

bool Document::Reload() {
  // Under Auto the reload stays with the format already found instead of detecting it again;
  // format_ itself remains Auto.
  int format = format_ == kFormatAuto ? main_->Format() : format_;
  std::unique_ptr<TextFile> made = Parse(format, encoding_, nullptr);
  if (!made) return false;
  main_ = std::move(made);
  ++generation_;
  return true;
}

}  // namespace tovin
