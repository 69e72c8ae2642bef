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

// The one reading of the code stream: each literal byte, run, copy pair and space pair goes to
// out in turn until the input ends, a run or pair is cut off by its end (a run keeps the bytes
// that are there), or out declines to go on (answers false).
template <typename Out>
void Decode(std::span<const std::uint8_t> input, Out& out) {
  const std::size_t size = input.size();
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t c = input[i++];
    if (c >= 0x01 && c <= 0x08) {
      const std::size_t n = std::min<std::size_t>(c, size - i);
      if (!out.Run(input.subspan(i, n)) || n < c) return;
      i += n;
    } else if (c < 0x80) {
      if (!out.Byte(c)) return;
    } else if (c < 0xC0) {
      if (i >= size) return;
      if (!out.Copy(ReadPair(c, input[i++]))) return;
    } else {
      if (!out.SpacePair(c & 0x7F)) return;
    }
  }
}

// Writes the text, up to the capacity, and declines a copy it cannot follow.
class Expanding {
 public:
  Expanding(std::vector<std::uint8_t>& out, std::size_t capacity)
      : out_(out), capacity_(capacity) {}

  bool Run(std::span<const std::uint8_t> bytes) {
    const std::size_t n = std::min(bytes.size(), capacity_ - out_.size());
    out_.insert(out_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    return n == bytes.size() && Room();
  }
  bool Byte(std::uint8_t byte) {
    out_.push_back(byte);
    return Room();
  }
  bool Copy(CopyPair pair) {
    // A distance of 0 would copy bytes not yet produced.
    if (pair.distance == 0 || pair.distance > out_.size()) return false;
    if (pair.length > capacity_ - out_.size()) return false;
    // One by one: the source may overlap what this pair produces.
    for (std::size_t k = 0; k < pair.length; ++k) out_.push_back(out_[out_.size() - pair.distance]);
    return Room();
  }
  bool SpacePair(std::uint8_t byte) {
    out_.push_back(' ');
    if (Room()) out_.push_back(byte);
    return Room();
  }

 private:
  bool Room() const { return out_.size() < capacity_; }

  std::vector<std::uint8_t>& out_;
  std::size_t capacity_;
};

// Counts the text's length, following every pair.
struct Counting {
  bool Run(std::span<const std::uint8_t> bytes) {
    length += bytes.size();
    return true;
  }
  bool Byte(std::uint8_t) {
    ++length;
    return true;
  }
  bool Copy(CopyPair pair) {
    length += pair.length;
    return true;
  }
  bool SpacePair(std::uint8_t) {
    length += 2;
    return true;
  }

  std::size_t length = 0;
};

}  // namespace

void DecompressPalmDoc(std::span<const std::uint8_t> input, std::size_t capacity,
                       std::vector<std::uint8_t>& out) {
  out.clear();
  out.reserve(capacity);
  if (capacity == 0) return;
  Expanding expanding(out, capacity);
  Decode(input, expanding);
}

std::size_t PalmDocLength(std::span<const std::uint8_t> input) {
  Counting counting;
  Decode(input, counting);
  return counting.length;
}

}  // namespace tovin
