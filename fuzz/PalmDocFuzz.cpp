#include <cstring>

#include "formats/palm/PalmDocCompression.h"
#include "formats/palm/PalmDocFile.h"
#include "fuzz/PackedBookFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tovin::fuzz::Quiet();
  return 0;
}

// The bytes as one compressed record, then as a database whose type and creator are forced to
// those of a Palm DOC book, so that the record table is what varies.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> out;
  tovin::DecompressPalmDoc({data, size}, 4096, out);
  tovin::PalmDocLength({data, size});

  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.size() >= 68) std::memcpy(bytes.data() + 60, "TEXtREAd", 8);
  std::unique_ptr<tovin::FileSource> packed = tovin::fuzz::PackedBytes(std::move(bytes));
  if (!tovin::IsPalmDoc(*packed)) return 0;
  auto book = std::make_unique<tovin::PalmDocFile>(std::move(packed));
  book->Describe();
  tovin::fuzz::ReadAll(std::move(book));
  return 0;
}
