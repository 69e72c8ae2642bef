#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/BufferedFile.h"
#include "core/FileSource.h"
#include "core/TextFile.h"
#include "formats/TextFileFactory.h"
#include "platform/ErrorReport.h"

namespace {

std::filesystem::path bookPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto dir = std::filesystem::temp_directory_path() / "tovin-fuzz-epub";
  std::filesystem::create_directories(dir);
  setenv("TOVIN_CONFIG_DIR", (dir / "config").c_str(), 1);
  bookPath = dir / ("book-" + std::to_string(getpid()) + ".epub");
  tovin::SetErrorSink([](const std::u16string&) {});
  return 0;
}

// The first byte picks the block size; the rest is a whole EPUB archive, opened as the reader
// opens it, then every paragraph of every body read and every anchor of its links looked up.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  {
    std::ofstream out(bookPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  tovin::BufferedFile file(std::make_unique<tovin::FileSource>(bookPath.u16string(), 8192 << (data[0] % 4)));
  if (!file.Source().OpenFile()) return 0;
  tovin::TextFileSetup setup;
  setup.file = &file;
  std::unique_ptr<tovin::TextFile> book = tovin::MakeTextFile(setup);
  if (!book) return 0;
  for (int body = 0; body < book->BodyCount(); ++body) {
    int count = book->ParagraphCount(body);
    for (int para = 0; para < count && para < 4096; ++para) {
      tovin::Paragraph paragraph = book->GetParagraph(body, para);
      for (const tovin::ParagraphItem& item : paragraph.Items()) {
        tovin::FilePos at;
        if (item.target.starts_with(u'#')) book->FindAnchor(std::u16string_view(item.target).substr(1), at);
      }
    }
    book->ParagraphAt(body, book->EndPosition(body) / 2);
  }
  return 0;
}
