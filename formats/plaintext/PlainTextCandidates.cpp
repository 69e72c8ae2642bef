#include <algorithm>

#include "core/BufferedFile.h"
#include "formats/plaintext/PlainTextFile.h"

// Where a search may find a word, looked for in the file's bytes before any paragraph is decoded.

namespace tovin {

namespace {

// Bytes read at a time; before them the last few of the bytes before, so that a character
// across two reads is seen whole, and after them enough to check a hit at their end.
constexpr std::size_t kChunk = 1 << 20;
constexpr std::size_t kBack = 3;
constexpr std::size_t kAhead = PlainTextFile::kMaxParagraphBytes;

}  // namespace

int PlainTextFile::ParagraphFrom(int para, std::uint64_t offset, bool& inside) const {
  int low = para;
  int high = index_.Count() - 1;
  while (low < high) {
    int middle = low + (high - low + 1) / 2;
    if (index_.Offset(middle) <= offset)
      low = middle;
    else
      high = middle - 1;
  }
  const std::uint64_t start = index_.Offset(low);
  inside = offset >= start && offset < start + static_cast<std::uint64_t>(index_.Bytes(low));
  return low;
}

int PlainTextFile::NextCandidate(int, int para, std::u16string_view word, bool matchCase) {
  const int count = index_.Count();
  if (para < 0 || para >= count || word.empty()) return para;
  if (!word_ || word_->Word() != word || word_->MatchCase() != matchCase)
    word_ = std::make_unique<WordBytes>(decoder_, word, matchCase);
  if (!word_->Usable()) return para;
  const std::uint64_t begin = index_.Offset(para);
  const std::uint64_t end =
      index_.Offset(count - 1) + static_cast<std::uint64_t>(index_.Bytes(count - 1));
  scanned_.resize(kBack + kChunk + kAhead);
  std::uint64_t at = begin;
  while (at < end) {
    const std::uint64_t back = std::min<std::uint64_t>(kBack, at - begin);
    const std::uint64_t first = at - back;
    const std::uint64_t cachedEnd = scannedAt_ + scannedBytes_;
    // What was read for the last look serves while it reaches a check's length past at.
    if (first < scannedAt_ || cachedEnd < std::min(at + kAhead + 1, end)) {
      const std::uint64_t last = std::min<std::uint64_t>(at + kChunk + kAhead, end);
      File().Seek(static_cast<std::uint32_t>(first));
      scannedAt_ = first;
      scannedBytes_ = 0;
      const int got = File().Read(scanned_.data(), static_cast<int>(last - first));
      scannedBytes_ = static_cast<std::uint64_t>(std::max(got, 0));
    }
    const std::uint8_t* data = scanned_.data() + (first - scannedAt_);
    const std::uint64_t got = scannedAt_ + scannedBytes_ - first;
    const std::uint64_t readable = scannedAt_ + scannedBytes_;
    // Up to a check's length before the end of what was read, unless that is the text's end.
    const std::uint64_t scan = std::min<std::uint64_t>(
        {kChunk, end - at,
         readable >= end ? end - at : readable - std::min(readable, at + kAhead)});
    bool inside = false;
    // Bytes that can no longer be read: the paragraphs from here on are looked at as text.
    if (first < scannedAt_ || got <= back || scan == 0) return ParagraphFrom(para, at, inside);
    const std::uint8_t* from = data + back;
    const std::uint8_t* stop = from + scan;
    while (const std::uint8_t* hit = word_->Find(data, from, stop, data + got)) {
      const int holding =
          ParagraphFrom(para, first + static_cast<std::uint64_t>(hit - data), inside);
      if (inside) return holding;
    }
    at += scan;
  }
  return count;
}

}  // namespace tovin
