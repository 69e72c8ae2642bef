#include "formats/palm/TcrFile.h"
#include "fuzz/PackedBookFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tovin::fuzz::Quiet();
  return 0;
}

// The bytes after the signature: the dictionary and the body.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes = "!!8-Bit!!" + std::string(reinterpret_cast<const char*>(data), size);
  auto book = std::make_unique<tovin::TcrFile>(tovin::fuzz::PackedBytes(std::move(bytes)));
  book->Describe();
  tovin::fuzz::ReadAll(std::move(book));
  return 0;
}
