#include "fakes/MemoryTextFile.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "platform/Utf.h"

namespace tovin::testing {

MemoryTextFile::MemoryTextFile() : TextFile(TextFileSetup{}) {}

int MemoryTextFile::Add(Paragraph paragraph) {
  starts_.push_back(starts_.back() + paragraph.Length());
  paragraphs_.push_back(std::move(paragraph));
  return static_cast<int>(paragraphs_.size()) - 1;
}

int MemoryTextFile::AddText(std::u16string_view text, std::uint8_t flags) {
  Paragraph paragraph{std::u16string(text)};
  paragraph.flags = flags;
  return Add(std::move(paragraph));
}

int MemoryTextFile::AddPicture(std::u16string name) {
  return Add(Paragraph::Picture(std::move(name)));
}

void MemoryTextFile::SetPicture(std::u16string name, int width, int height) {
  pictures_[std::move(name)] = {width, height};
}

Paragraph MemoryTextFile::GetParagraph(int, int para) {
  if (para < 0 || para >= ParagraphCount(0)) return {};
  return paragraphs_[para];
}

int MemoryTextFile::ParagraphCount(int) { return static_cast<int>(paragraphs_.size()); }

int MemoryTextFile::ParagraphLength(int, int para) {
  if (para < 0 || para >= ParagraphCount(0)) return 0;
  return paragraphs_[para].Length();
}

int MemoryTextFile::ParagraphStart(int, int para) {
  return starts_[std::clamp(para, 0, ParagraphCount(0))];
}

int MemoryTextFile::EndPosition(int) { return starts_.back(); }

int MemoryTextFile::ParagraphAt(int, int position) {
  if (position < 0 || position > starts_.back()) return 0;
  auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
  return static_cast<int>(after - starts_.begin()) - 1;
}

bool MemoryTextFile::GetImage(std::u16string_view name, DrawingSurface&, int maxWidth,
                              int maxHeight, int rotation, ImageResult& out) {
  imageRequests.push_back({std::u16string(name), maxWidth, maxHeight, rotation});
  auto found = pictures_.find(name);
  if (found == pictures_.end() || maxWidth < 1 || maxHeight < 1) return false;
  auto [width, height] = found->second;
  if (width > maxWidth) {
    height = std::max(1, height * maxWidth / width);
    width = maxWidth;
  }
  if (height > maxHeight) {
    width = std::max(1, width * maxHeight / height);
    height = maxHeight;
  }
  out = {nullptr, width, height};
  return true;
}

MemoryDocument::MemoryDocument() {
  std::filesystem::path empty = settings_.Dir().File("empty.txt");
  std::ofstream{empty};
  document_ = Book::Open(FromUtf8(empty.string()));
  if (!document_) throw std::runtime_error("cannot open an empty document");
  document_->SetSecondary(&text_);
}

MemoryDocument::~MemoryDocument() = default;

}  // namespace tovin::testing
