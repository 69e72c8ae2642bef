#include "formats/palm/PalmDocCompression.h"

#include <algorithm>

namespace tovin {

namespace {

struct CopyPair {
  std::size_t distance;
  std::size_t length;
};

CopyPair ReadPair(std::uint8_t first, std::uint8_t second) {
  const unsigned bits = static_cast<unsigned>(first) << 8 | second;
  return {(bits >> 3) & 0x7FF, static_cast<std::size_t>(second & 7) + 3};
}

}  // namespace

void DecompressPalmDoc(std::span<const std::uint8_t> input, std::size_t capacity,
                       std::vector<std::uint8_t>& out) {
  out.clear();
  out.reserve(capacity);
  const std::size_t size = input.size();
  std::size_t i = 0;
  while (i < size && out.size() < capacity) {
    const std::uint8_t c = input[i++];
    if (c >= 0x01 && c <= 0x08) {
      // A run cut off by the record's end keeps the bytes that are there, as the count does.
      std::size_t n = std::min({static_cast<std::size_t>(c), size - i, capacity - out.size()});
      out.insert(out.end(), input.begin() + static_cast<std::ptrdiff_t>(i),
                 input.begin() + static_cast<std::ptrdiff_t>(i + n));
      if (n < c) return;
      i += n;
    } else if (c < 0x80) {
      out.push_back(c);
    } else if (c < 0xC0) {
      if (i >= size) return;
      const CopyPair pair = ReadPair(c, input[i++]);
      // A distance of 0 would copy bytes not yet produced.
      if (pair.distance == 0 || pair.distance > out.size()) return;
      if (pair.length > capacity - out.size()) return;
      // One by one: the source may overlap what this pair produces.
      for (std::size_t k = 0; k < pair.length; ++k) out.push_back(out[out.size() - pair.distance]);
    } else {
      out.push_back(' ');
      if (out.size() < capacity) out.push_back(c & 0x7F);
    }
  }
}

std::size_t PalmDocLength(std::span<const std::uint8_t> input) {
  const std::size_t size = input.size();
  std::size_t length = 0;
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t c = input[i++];
    if (c >= 0x01 && c <= 0x08) {
      const std::size_t n = std::min<std::size_t>(c, size - i);
      length += n;
      if (n < c) break;
      i += n;
    } else if (c < 0x80) {
      ++length;
    } else if (c < 0xC0) {
      if (i >= size) break;
      length += ReadPair(c, input[i++]).length;
    } else {
      length += 2;
    }
  }
  return length;
}

}  // namespace tovin
