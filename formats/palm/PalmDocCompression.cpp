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
// that are there), out has no room left, or out declines to go on (answers false). True when
// every code of the input was followed.
template <typename Out>
bool Decode(std::span<const std::uint8_t> input, Out& out) {
  const std::size_t size = input.size();
  std::size_t i = 0;
  while (i < size) {
    if (!out.Room()) return false;
    const std::uint8_t c = input[i++];
    if (c >= 0x01 && c <= 0x08) {
      const std::size_t n = std::min<std::size_t>(c, size - i);
      if (!out.Run(input.subspan(i, n)) || n < c) return false;
      i += n;
    } else if (c < 0x80) {
      out.Byte(c);
    } else if (c < 0xC0) {
      if (i >= size) return false;
      if (!out.Copy(ReadPair(c, input[i++]))) return false;
    } else {
      if (!out.SpacePair(c & 0x7F)) return false;
    }
  }
  return true;
}

// Writes the text, up to the room of its buffer, and declines a copy it cannot follow.
class Expanding {
 public:
  explicit Expanding(std::span<std::uint8_t> out) : out_(out) {}

  bool Room() const { return size_ < out_.size(); }
  bool Run(std::span<const std::uint8_t> bytes) {
    const std::size_t n = std::min(bytes.size(), out_.size() - size_);
    std::copy_n(bytes.begin(), n, out_.begin() + static_cast<std::ptrdiff_t>(size_));
    size_ += n;
    return n == bytes.size();
  }
  void Byte(std::uint8_t byte) { out_[size_++] = byte; }
  bool Copy(CopyPair pair) {
    // A distance of 0 would copy bytes not yet produced.
    if (pair.distance == 0 || pair.distance > size_) return false;
    if (pair.length > out_.size() - size_) return false;
    // One by one: the source may overlap what this pair produces.
    for (std::size_t k = 0; k < pair.length; ++k, ++size_)
      out_[size_] = out_[size_ - pair.distance];
    return true;
  }
  bool SpacePair(std::uint8_t byte) {
    out_[size_++] = ' ';
    if (!Room()) return false;
    out_[size_++] = byte;
    return true;
  }
  std::size_t Size() const { return size_; }

 private:
  std::span<std::uint8_t> out_;
  std::size_t size_ = 0;
};

// Counts the text's length, following every pair.
struct Counting {
  bool Room() const { return true; }
  bool Run(std::span<const std::uint8_t> bytes) {
    length += bytes.size();
    return true;
  }
  void Byte(std::uint8_t) { ++length; }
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

std::size_t DecompressPalmDoc(std::span<const std::uint8_t> input, std::span<std::uint8_t> out,
                              bool& whole) {
  Expanding expanding(out);
  whole = Decode(input, expanding);
  return expanding.Size();
}

void DecompressPalmDoc(std::span<const std::uint8_t> input, std::size_t capacity,
                       std::vector<std::uint8_t>& out) {
  out.resize(capacity);
  bool whole;
  out.resize(DecompressPalmDoc(input, out, whole));
}

std::size_t PalmDocLength(std::span<const std::uint8_t> input) {
  Counting counting;
  Decode(input, counting);
  return counting.length;
}

}  // namespace tovin
