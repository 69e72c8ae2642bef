#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/BufferedFile.h"
#include "core/FormatChoice.h"
#include "core/TextFile.h"
#include "formats/TextFileFactory.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::u16string Read(const std::uint8_t* data, std::size_t size, int blockSize, bool& opened) {
  tovin::BufferedFile file(std::make_unique<tovin::fuzz::MemorySource>(data, size, blockSize));
  tovin::TextFileSetup setup;
  setup.file = &file;
  setup.format = tovin::kFormatHtml;
  std::unique_ptr<tovin::TextFile> book = tovin::MakeTextFile(setup);
  opened = book != nullptr;
  return book ? tovin::fuzz::ReadEverything(*book) : u"";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tovin::fuzz::PrepareFuzzing();
  return 0;
}

// The first byte picks two block sizes; the rest is an HTML book, read as one through each: how
// its blocks split it changes nothing of what is read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  bool first = false;
  bool second = false;
  const std::u16string text = Read(data + 1, size - 1, 512 << (data[0] % 6), first);
  const std::u16string again = Read(data + 1, size - 1, 512 << ((data[0] >> 3) % 6), second);
  if (first != second || text != again) std::abort();
  return 0;
}
