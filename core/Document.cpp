#include "core/Document.h"

#include <algorithm>
#include <exception>

#include "core/BookSource.h"
#include "core/BufferedFile.h"
#include "core/CodePages.h"
#include "core/FormatChoice.h"
#include "core/TextFile.h"
#include "core/TextFileFactory.h"
#include "view/BookState.h"

namespace tovin {

namespace {

// Phonetic symbols are drawn with the symbol font whatever the reader said.
constexpr char16_t kFirstPhonetic = 0x0250;
constexpr char16_t kLastPhonetic = 0x02AF;

// A remembered choice the reader can use again: pictures are detected afresh, and an encoding
// beyond this machine's code page list means "Auto".
int UsableFormat(int format) {
  return format >= kFormatAuto && format < kFormatsKept ? format : kFormatAuto;
}
int UsableEncoding(int encoding) {
  return encoding >= 0 && encoding < CodePageCount() ? encoding : kAutoEncoding;
}

}  // namespace

Document::Document(std::u16string fileName, std::unique_ptr<BufferedFile> source,
                   std::unique_ptr<BookState> state, LoadProgressFactory progress)
    : source_(std::move(source)),
      progress_(std::move(progress)),
      fileName_(std::move(fileName)),
      state_(std::move(state)) {}

Document::~Document() = default;

std::unique_ptr<Document> Document::Open(std::u16string_view path, LoadProgressFactory progress) {
  try {
    std::unique_ptr<FileSource> file = OpenBookSource(path);
    if (!file) return nullptr;
    // The record keeps the full path, so that the book reopens from any working folder.
    auto state = std::make_unique<BookState>(BookState::Load(FullPath(path)));
    // The remembered choices (a book without a record has the "DefEncoding" setting).
    int format = UsableFormat(state->Format());
    int encoding = UsableEncoding(state->Encoding());
    std::unique_ptr<Document> document(new Document(std::u16string(path),
                                                    std::make_unique<BufferedFile>(std::move(file)),
                                                    std::move(state), std::move(progress)));
    if (!document->Reparse(format, encoding, document->state_.get())) {
      // A book that does not open is not a book read: it must not become the last one.
      document->state_->DiscardChanges();
      return nullptr;
    }
    // The reader has offered all its headings.
    document->state_->Normalize();
    return document;
  } catch (const std::exception&) {
    // Out of memory while parsing: the half-made book is gone already.
    return nullptr;
  }
}

Paragraph Document::GetParagraph(int body, int para) {
  Paragraph paragraph = TextFileFor(body).GetParagraph(body, para);
  if (paragraph.IsEmpty()) return Paragraph(u" ");
  std::u16string_view text = paragraph.Text();
  auto phonetic = [](char16_t c) { return c >= kFirstPhonetic && c <= kLastPhonetic; };
  auto first = std::find_if(text.begin(), text.end(), phonetic);
  if (first != text.end()) {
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

bool Document::Reparse(int format, int encoding, BookState* state) {
  if (main_ && format >= 0 && format == main_->Format() && encoding == encoding_) {
    format_ = format;
    state_->SetFormat(format);
    return true;
  }
  std::unique_ptr<LoadProgress> progress = progress_ ? progress_(fileName_) : nullptr;
  std::unique_ptr<TextFile> made =
      MakeTextFile({source_.get(), format, encoding, progress.get(), state});
  if (!made) return false;
  main_ = std::move(made);
  format_ = format;
  encoding_ = encoding;
  state_->SetFormat(format);
  state_->SetEncoding(encoding);
  return true;
}

bool Document::Reload() {
  int format = format_ == kFormatAuto ? main_->Format() : format_;
  std::unique_ptr<LoadProgress> progress = progress_ ? progress_(fileName_) : nullptr;
  std::unique_ptr<TextFile> made =
      MakeTextFile({source_.get(), format, encoding_, progress.get(), nullptr});
  if (!made) return false;
  main_ = std::move(made);
  return true;
}

void Document::SetLastPosition(const FilePos& pos) { state_->Save(pos); }

}  // namespace tovin
