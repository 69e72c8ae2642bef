#include <cstdint>
#include <cstring>
#include <string>

#include "core/FormatChoice.h"
#include "fuzz/FuzzSupport.h"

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
  tovin::fuzz::RequireSameAtTwoBlockSizes(data[0],
                                          reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          bytes.size(), tovin::kFormatMobi);
  return 0;
}
