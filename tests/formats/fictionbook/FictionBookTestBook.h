#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "core/BufferedFile.h"
#include "core/FileSource.h"
#include "core/HeadingSink.h"
#include "fakes/TempDir.h"
#include "formats/fictionbook/FictionBookFile.h"
#include "platform/Utf.h"

namespace tovin::testing {

// A FictionBook file on disk opened the way the reader opens it, at a chosen block size, the
// parser handed pieces of about pieceBytes: by default one block each, so that it meets every
// block boundary.
class TestBook {
 public:
  explicit TestBook(const std::string& bytes, int blockSize = 8192, int encoding = -1,
                    HeadingSink* state = nullptr, int pieceBytes = 0) {
    std::ofstream(dir_.File("book.fb2"), std::ios::binary) << bytes;
    Open(dir_.File("book.fb2"), blockSize, encoding, state, pieceBytes);
  }
  TestBook(const std::filesystem::path& path, int blockSize, int encoding, HeadingSink* state,
           int pieceBytes = 0) {
    Open(path, blockSize, encoding, state, pieceBytes);
  }

  bool Parsed() const { return parsed_; }
  FictionBookFile& operator*() { return *book_; }
  FictionBookFile* operator->() { return book_.get(); }
  std::u16string Text(int body, int para) {
    return std::u16string(book_->GetParagraph(body, para).Text());
  }

 private:
  void Open(const std::filesystem::path& path, int blockSize, int encoding, HeadingSink* state,
            int pieceBytes) {
    auto source = std::make_unique<FileSource>(FromUtf8(path.string()), blockSize);
    source->OpenFile();
    file_ = std::make_unique<BufferedFile>(std::move(source));
    book_ =
        std::make_unique<FictionBookFile>(TextFileSetup{file_.get(), 4, encoding, nullptr, state});
    parsed_ = book_->Parse(encoding, pieceBytes);
  }

  TempDir dir_;
  std::unique_ptr<BufferedFile> file_;
  std::unique_ptr<FictionBookFile> book_;
  bool parsed_ = false;
};

// The body of a FictionBook document around the given content.
inline std::string Book(
    const std::string& content,
    const std::string& declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>") {
  return declaration +
         "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
         "xmlns:l=\"http://www.w3.org/1999/xlink\">" +
         content + "</FictionBook>";
}

}  // namespace tovin::testing
