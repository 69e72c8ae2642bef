#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Arena.h"
#include "core/SegmentedArray.h"

namespace tovin {

// The paragraphs of a plain text: where each one's bytes lie and how many characters come before
// it, 12 bytes a paragraph. A run of empty paragraphs (no characters) of one byte length at a
// steady distance from each other, as a text of nothing but line ends makes, is kept as one
// entry and a run record, so such text costs almost nothing.
class PlainTextIndex {
 public:
  explicit PlainTextIndex(Arena& arena) : entries_(arena), runs_(arena) {}

  // A paragraph as Add takes it; chars is its character count.
  struct Record {
    std::uint32_t offset;
    int byteLength;
    int chars;
  };
  // Appends the next paragraphs, in order; answers whether any of them is empty.
  bool Add(const Record* records, std::size_t n);
  // Ends the index after the last paragraph.
  void Finish();

  int Count() const { return count_; }
  // Characters before the paragraph; the count gives the total.
  int Start(int para) const;
  std::uint32_t Offset(int para) const;
  int Bytes(int para) const;
  // The last paragraph starting at or before position, which lies before the total.
  int At(int position) const;

  struct Entry {
    std::int32_t offset;       // of its first byte in the source
    std::int32_t charsBefore;  // its character position
    std::int32_t byteLength;
  };
  static_assert(sizeof(Entry) == 12);

 private:
  // Paragraphs firstPara.. firstPara + count - 1 share the entry; paragraph k of them begins
  // stride * k bytes after the entry's offset.
  struct Run {
    std::int32_t firstPara;
    std::int32_t entry;
    std::int32_t count;
    std::int32_t stride;
  };
  struct Place {
    int entry;
    int within;  // paragraphs after the entry's first, inside a run
    int stride;
  };
  Place Find(int para) const;
  // The run holding or preceding the paragraph (by number or by entry), or -1.
  int RunBefore(int para) const;
  int RunAtOrBeforeEntry(int entry) const;
  void AddSlow(std::uint32_t offset, int byteLength, int chars);
  void AddEntry(std::uint32_t offset, int byteLength) {
    entries_.Append({static_cast<std::int32_t>(offset), chars_, byteLength});
  }
  void FlushEmpty();

  SegmentedArray<Entry> entries_;
  SegmentedArray<Run> runs_;
  int count_ = 0;
  std::int32_t chars_ = 0;
  // Empty paragraphs not yet stored: how many, the first one's offset and bytes, the distance.
  int pending_ = 0;
  std::uint32_t pendingOffset_ = 0;
  int pendingBytes_ = 0;
  std::uint32_t pendingStride_ = 0;
};

}  // namespace tovin
