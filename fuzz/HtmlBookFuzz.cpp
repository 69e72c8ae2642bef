#include <cstdint>

#include "core/FormatChoice.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tovin::fuzz::PrepareFuzzing();
  return 0;
}

// The first byte picks two block sizes; the rest is an HTML book, read as one through each: how
// its blocks split it changes nothing of what is read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  tovin::fuzz::RequireSameAtTwoBlockSizes(data[0], data + 1, size - 1, tovin::kFormatHtml);
  return 0;
}
