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
#include "fuzz/FuzzSupport.h"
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

// The first byte picks the block size, and whether the book is also read from a file of its own
// (which the archive reads again through a descriptor of its own), which must read the same; the
// rest is a whole EPUB archive, opened in memory as the reader opens a member of another archive,
// then read through.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int blockSize = 8192 << (data[0] % 4);
  tovin::BufferedFile member(
      std::make_unique<tovin::fuzz::MemorySource>(data + 1, size - 1, blockSize));
  tovin::TextFileSetup setup;
  setup.file = &member;
  std::unique_ptr<tovin::TextFile> book = tovin::MakeTextFile(setup);
  const std::u16string text = book ? tovin::fuzz::ReadEverything(*book) : u"";
  if (!(data[0] & 4)) return 0;
  {
    std::ofstream out(bookPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  tovin::BufferedFile file(std::make_unique<tovin::FileSource>(bookPath.u16string(), blockSize));
  if (!file.Source().OpenFile()) std::abort();
  setup.file = &file;
  std::unique_ptr<tovin::TextFile> same = tovin::MakeTextFile(setup);
  if (!same != !book || (same && tovin::fuzz::ReadEverything(*same) != text)) std::abort();
  return 0;
}
