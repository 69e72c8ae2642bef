#pragma once

#include <filesystem>
#include <memory>

#include "platform/Utf.h"
#include "records/Book.h"
#include "records/BookState.h"

namespace tovin::bench {

// Opens a book as the reader does, leaving no record of the benchmark's books in the store.
inline std::unique_ptr<Book> OpenQuietly(const std::filesystem::path& path) {
  auto book = Book::Open(FromUtf8(path.string()));
  if (book) book->State().DiscardChanges();
  return book;
}

}  // namespace tovin::bench
