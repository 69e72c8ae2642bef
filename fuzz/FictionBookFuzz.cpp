#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/BufferedFile.h"
#include "core/CodePages.h"
#include "core/FileSource.h"
#include "formats/FictionBookFile.h"
#include "formats/StyleTable.h"
#include "platform/ErrorReport.h"

namespace {

// The fuzzer's bytes as a book file.
class MemorySource : public tovin::FileSource {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size, int blockSize)
      : FileSource(u"fuzz", blockSize), data_(data), size_(static_cast<std::uint32_t>(size)) {}

  std::uint32_t Size() override { return size_; }
  int ReadBlock(std::uint8_t* buffer) override {
    std::uint32_t n = std::min<std::uint32_t>(size_ - position_, static_cast<std::uint32_t>(BlockSizeOf()));
    std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    return static_cast<int>(n);
  }
  void Seek(std::uint32_t offset) override { position_ = std::min(offset, size_); }

 private:
  const std::uint8_t* data_;
  std::uint32_t size_;
  std::uint32_t position_ = 0;
};

void Exercise(tovin::FictionBookFile& book) {
  for (int body = 0; body < book.BodyCount(); ++body) {
    book.BodyName(body);
    int count = book.ParagraphCount(body);
    for (int p = 0; p <= count; ++p) {
      tovin::Paragraph paragraph = book.GetParagraph(body, p);
      book.ParagraphAt(body, book.ParagraphStart(body, p));
      for (const tovin::ParagraphItem& item : paragraph.Items()) {
        tovin::FilePos pos;
        if (!item.target.empty() && item.target[0] == u'#') book.FindAnchor(item.target.substr(1), pos);
        if (auto bytes = book.OpenPicture(item.target, nullptr)) {
          std::uint8_t buffer[4096];
          while (bytes->Read(buffer, sizeof buffer) > 0) {
          }
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto config = std::filesystem::temp_directory_path() / "tovin-fuzz-config";
  std::filesystem::create_directories(config);
  setenv("TOVIN_CONFIG_DIR", config.c_str(), 1);
  tovin::SetErrorSink([](const std::u16string&) {});
  tovin::LoadStyles();
  return 0;
}

// The first byte picks the block size, the second a forced code page; the rest is the book.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  int blockSize = 16 << (data[0] % 10);
  int encoding = data[1] % 4 == 0 ? data[1] / 4 % tovin::CodePageCount() : -1;
  auto file = std::make_unique<tovin::BufferedFile>(
      std::make_unique<MemorySource>(data + 2, size - 2, blockSize));
  tovin::FictionBookFile book(tovin::TextFileSetup{file.get(), 4, encoding, nullptr, nullptr});
  if (book.Parse(encoding)) Exercise(book);
  return 0;
}
