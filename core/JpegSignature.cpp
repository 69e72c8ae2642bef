#include "core/JpegSignature.h"

namespace tovin {

namespace {

bool MayFollowTheStart(std::uint8_t marker) {
  return (marker >= 0xC0 && marker <= 0xCF) ||  // frames, Huffman and arithmetic tables
         marker == 0xDB || marker == 0xDD ||    // quantisation tables, restart interval
         (marker >= 0xE0 && marker <= 0xEF) ||  // application segments
         marker == 0xFE;                        // comment
}

}  // namespace

bool IsJpegStart(const std::uint8_t* bytes, std::size_t n) {
  if (n < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) return false;
  std::size_t i = 3;
  while (i < n && bytes[i] == 0xFF) ++i;
  return i < n && MayFollowTheStart(bytes[i]);
}

}  // namespace tovin
