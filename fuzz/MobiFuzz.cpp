#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/BufferedFile.h"
#include "core/FormatChoice.h"
#include "core/TextFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::u16string Read(const std::string& bytes, int blockSize, bool& opened) {
  tovin::BufferedFile file(std::make_unique<tovin::fuzz::MemorySource>(
      reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), blockSize));
  tovin::TextFileSetup setup;
  setup.file = &file;
  setup.format = tovin::kFormatMobi;
  std::unique_ptr<tovin::TextFile> book = tovin::fuzz::MakeBook(setup);
  opened = book != nullptr;
  return book ? tovin::fuzz::ReadEverything(*book) : u"";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tovin::fuzz::PrepareFuzzing();
  return 0;
}

// The first byte picks two block sizes; the rest is a MOBI book whose type and creator are
// forced to "BOOKMOBI", so that its headers and records are what varies. How the blocks split
// the book changes nothing of what is read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if (bytes.size() >= 68) std::memcpy(bytes.data() + 60, "BOOKMOBI", 8);
  bool first = false;
  bool second = false;
  const std::u16string text = Read(bytes, 512 << (data[0] % 6), first);
  const std::u16string again = Read(bytes, 512 << ((data[0] >> 3) % 6), second);
  if (first != second || text != again) std::abort();
  return 0;
}
