#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "layout/FontCache.h"
#include "layout/TextFormatter.h"
#include "platform/Utf.h"
#include "records/Book.h"

namespace tovin::bench {

// A formatter over the book at path on a 1000 x 800 page of one column, justified, at the
// default font; a book that does not open ends the benchmark.
struct FormatterPage {
  explicit FormatterPage(const std::filesystem::path& path, bool hyphenate = false)
      : document(Book::Open(FromUtf8(path.string()))) {
    if (!document) std::abort();
    formatter = std::make_unique<TextFormatter>(*document, true, hyphenate);
    formatter->SetGeometry(1000, 8, 800, 1, 0);
  }
  std::unique_ptr<Book> document;
  std::unique_ptr<TextFormatter> formatter;
  FontCache cache;
};

}  // namespace tovin::bench
