#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "core/BufferedFile.h"
#include "core/FileSource.h"
#include "core/TextFile.h"
#include "formats/TextFileFactory.h"
#include "formats/markup/StyleTable.h"
#include "platform/ErrorReport.h"

namespace tovin::fuzz {

// The fuzzer's bytes as a book file, read in blocks of any size.
class MemorySource : public FileSource {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size, int blockSize)
      : FileSource(u"fuzz", blockSize), data_(data), size_(static_cast<std::uint32_t>(size)) {}

  std::uint32_t Size() override { return size_; }
  int ReadBlock(std::uint8_t* buffer) override {
    std::uint32_t n =
        std::min<std::uint32_t>(size_ - position_, static_cast<std::uint32_t>(BlockSizeOf()));
    if (n > 0) std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    return static_cast<int>(n);
  }
  void Seek(std::uint32_t offset) override { position_ = std::min(offset, size_); }

 private:
  const std::uint8_t* data_;
  std::uint32_t size_;
  std::uint32_t position_ = 0;
};

// Every paragraph of every body (the first 4096 of each), with the anchors of its links looked
// up.
inline std::u16string ReadEverything(TextFile& book) {
  std::u16string all;
  for (int body = 0; body < book.BodyCount(); ++body) {
    int count = book.ParagraphCount(body);
    for (int para = 0; para < count && para < 4096; ++para) {
      Paragraph paragraph = book.GetParagraph(body, para);
      all += paragraph.Text();
      all += u'\n';
      for (const ParagraphItem& item : paragraph.Items()) {
        FilePos at;
        if (item.target.starts_with(u'#'))
          book.FindAnchor(std::u16string_view(item.target).substr(1), at);
      }
    }
    book.ParagraphAt(body, book.EndPosition(body) / 2);
  }
  return all;
}

// The reader of the setup, or none when it refuses the book; a book too large for memory is
// refused as the reader refuses it, with std::bad_alloc, which the opener reports.
inline std::unique_ptr<TextFile> MakeBook(const TextFileSetup& setup) {
  try {
    return MakeTextFile(setup);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Reads the bytes as a book of the format at the two block sizes the selector picks and stops
// the run when the readings differ: how blocks split a book changes nothing of what is read.
inline void RequireSameAtTwoBlockSizes(std::uint8_t selector, const std::uint8_t* data,
                                       std::size_t size, int format) {
  auto read = [&](int blockSize, bool& opened) {
    BufferedFile file(std::make_unique<MemorySource>(data, size, blockSize));
    TextFileSetup setup;
    setup.file = &file;
    setup.format = format;
    std::unique_ptr<TextFile> book = MakeBook(setup);
    opened = book != nullptr;
    return book ? ReadEverything(*book) : u"";
  };
  bool first = false;
  bool second = false;
  const std::u16string text = read(512 << (selector % 6), first);
  const std::u16string again = read(512 << ((selector >> 3) % 6), second);
  if (first != second || text != again) std::abort();
}

// What every target does once: settings in a folder of its own, errors unshown, the element
// styles loaded.
inline void PrepareFuzzing() {
  auto config = std::filesystem::temp_directory_path() / "tovin-fuzz-config";
  std::filesystem::create_directories(config);
  setenv("TOVIN_CONFIG_DIR", config.c_str(), 1);
  SetErrorSink([](const std::u16string&) {});
  LoadStyles();
}

}  // namespace tovin::fuzz
