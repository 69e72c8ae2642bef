#include "formats/PlainTextFile.h"

#include <algorithm>
#include <cstring>

#include "core/BufferedFile.h"
#include "core/CodePages.h"
#include "core/LoadProgress.h"
#include "formats/ParagraphDecoder.h"
#include "core/HeadingSink.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovin {

namespace {

constexpr int kDetectionSample = 1024;
constexpr int kLongestHeading = 89;

// The paragraph rule of a format: a paragraph ends when (last bytes & mask) == value.
struct ParagraphMode {
  std::uint32_t mask;
  std::uint32_t value;
};

constexpr ParagraphMode kModes[] = {
    {0xFF, 0x0A},      // "Line per paragraph": LF
    {0xFFFF, 0x0A20},  // "Indented first line": LF, space
    {0xFF, 0x0D},      // "MAC Line per paragraph": CR
    {0xFFFF, 0x0D20},  // "MAC Indented first line": CR, space
};

bool IsLineEnd(std::uint32_t byte) { return byte == '\n' || byte == '\r'; }

// The first LF or CR in [p, end), or end. Only these bytes, and the byte just after one, can
// end a paragraph, so the scan skips everything else in bulk.
const std::uint8_t* FindLineEnd(const std::uint8_t* p, const std::uint8_t* end) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  while (end - p >= 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    int hits =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)));
    if (hits != 0) return p + __builtin_ctz(static_cast<unsigned>(hits));
    p += 16;
  }
#endif
  while (p < end && !IsLineEnd(*p)) ++p;
  return p;
}

// Builds the index in one pass over the file, keeping the bytes of the current paragraph.
class IndexBuilder {
 public:
  IndexBuilder(BufferedFile& file, const ParagraphMode& mode, ParagraphDecoder& decoder,
               LoadProgress* progress, SegmentedArray<PlainTextFile::Entry>& index)
      : file_(file),
        mode_(mode),
        decoder_(decoder),
        progress_(progress),
        index_(index),
        start_(file.Position()) {}

  void Run() {
    for (std::span<const std::uint8_t> chunk = file_.Available(); !chunk.empty();
         chunk = file_.Available()) {
      base_ = file_.Position();
      first_ = chunk.data();
      const std::uint8_t* p = chunk.data();
      const std::uint8_t* end = p + chunk.size();
      while (p < end) {
        if (IsLineEnd(bits_ & 0xFF) || fill_ == PlainTextFile::kMaxParagraphBytes) {
          Step(p);
          ++p;
          continue;
        }
        const std::uint8_t* stop =
            std::min<const std::uint8_t*>(end, p + (PlainTextFile::kMaxParagraphBytes - fill_));
        const std::uint8_t* q = FindLineEnd(p, stop);
        Keep(p, q);
        p = q;
        if (p < stop) Step(p++);
      }
      file_.Skip(static_cast<std::uint32_t>(chunk.size()));
    }
    Close();
    index_.Append({0, chars_, 0});
  }

 private:
  bool Ends() const {
    return (bits_ & 0xFFFF) == 0x0A0A || bits_ == 0x0D0A0D0A || (bits_ & 0xFFFF) == 0x0D0D ||
           (bits_ & mode_.mask) == mode_.value;
  }

  // Bytes that cannot end the paragraph and fit in it.
  void Keep(const std::uint8_t* p, const std::uint8_t* q) {
    std::size_t n = static_cast<std::size_t>(q - p);
    if (n == 0) return;
    std::memcpy(bytes_ + fill_, p, n);
    fill_ += static_cast<int>(n);
    if (n >= 4) {
      bits_ = (std::uint32_t{q[-4]} << 24) | (std::uint32_t{q[-3]} << 16) |
              (std::uint32_t{q[-2]} << 8) | q[-1];
    } else {
      for (; p < q; ++p) bits_ = (bits_ << 8) | *p;
    }
  }

  // One byte by the rule itself: it ends the paragraph, or fills it up, or is kept.
  void Step(const std::uint8_t* p) {
    std::uint8_t byte = *p;
    bits_ = (bits_ << 8) | byte;
    bool ends = Ends();
    if (!ends && fill_ < PlainTextFile::kMaxParagraphBytes) {
      bytes_[fill_++] = byte;
      return;
    }
    std::uint32_t after = base_ + static_cast<std::uint32_t>(p - first_) + 1;
    if (progress_) progress_->Update(after);
    bool overflow = fill_ >= PlainTextFile::kMaxParagraphBytes;
    Close();
    if (overflow) {
      // The byte that did not fit begins the next paragraph, even when it would have ended this.
      bytes_[0] = byte;
      fill_ = 1;
      start_ = after - 1;
    } else {
      fill_ = 0;
      start_ = after;
    }
  }

  void Close() {
    // Characters never outnumber bytes, and a source has fewer than 2^31 bytes, so the running
    // count stays an int.
    index_.Append({static_cast<std::int32_t>(start_), chars_, fill_});
    chars_ += decoder_.Count(bytes_, fill_);
  }

  BufferedFile& file_;
  const ParagraphMode& mode_;
  ParagraphDecoder& decoder_;
  LoadProgress* progress_;
  SegmentedArray<PlainTextFile::Entry>& index_;
  std::uint32_t start_;
  std::uint32_t bits_ = 0;
  std::int32_t chars_ = 0;
  int fill_ = 0;
  std::uint32_t base_ = 0;
  const std::uint8_t* first_ = nullptr;
  std::uint8_t bytes_[PlainTextFile::kMaxParagraphBytes];
};

}  // namespace

namespace {

// The encoding to read with: the one given, or the one the first kilobyte suggests.
int ChooseEncoding(BufferedFile& file, int encoding) {
  if (encoding >= 0 && encoding < CodePageCount()) return encoding;
  std::uint32_t start = file.Position();
  std::uint8_t sample[kDetectionSample];
  int n = file.Read(sample, kDetectionSample);
  file.Seek(start);
  return DetectCodePage(sample, static_cast<std::size_t>(n));
}

}  // namespace

PlainTextFile::PlainTextFile(const TextFileSetup& setup)
    : TextFile(setup), index_(Heap()), decoder_(ChooseEncoding(File(), Encoding())) {
  SetEncoding(decoder_.Encoding());
  BuildIndex();
  if (Headings()) OfferHeadings();
}

void PlainTextFile::BuildIndex() {
  int format = std::clamp(Format(), 0, 3);
  IndexBuilder(File(), kModes[format], decoder_, Progress(), index_).Run();
}

void PlainTextFile::OfferHeadings() {
  int count = ParagraphCount(0);
  for (int i = 0; i + 1 < count; ++i) {
    int length = ParagraphLength(0, i);
    if ((i == 0 || ParagraphLength(0, i - 1) == 0) && ParagraphLength(0, i + 1) == 0 &&
        length >= 1 && length <= kLongestHeading)
      Headings()->AddHeading(0, i, 1, 0, FilePos{i, 0, 0});
  }
}

Paragraph PlainTextFile::GetParagraph(int, int para) {
  int length = ParagraphLength(0, para);
  if (length == 0) return Paragraph();
  const Entry& entry = index_[para];
  std::uint8_t bytes[kMaxParagraphBytes];
  File().Seek(static_cast<std::uint32_t>(entry.offset));
  int got = File().Read(bytes, entry.byteLength);
  std::u16string text = decoder_.Text(bytes, got, length);
  // Bytes that can no longer be read leave blanks, so the paragraph keeps its length.
  text.resize(static_cast<std::size_t>(length), u' ');
  Paragraph paragraph(std::move(text));
  paragraph.firstIndent = kFirstIndent;
  return paragraph;
}

int PlainTextFile::ParagraphCount(int) { return index_.Count() - 1; }

int PlainTextFile::ParagraphLength(int, int para) {
  if (para < 0 || para >= ParagraphCount(0)) return 0;
  return index_[para + 1].charsBefore - index_[para].charsBefore;
}

int PlainTextFile::ParagraphStart(int, int para) {
  if (para < 0) return 0;
  return index_[std::min(para, ParagraphCount(0))].charsBefore;
}

int PlainTextFile::EndPosition(int) { return index_[ParagraphCount(0)].charsBefore; }

int PlainTextFile::ParagraphAt(int, int position) {
  int count = ParagraphCount(0);
  if (position < 0 || position > EndPosition(0)) return 0;
  if (position == EndPosition(0)) return count;
  // The last paragraph whose start is at or before the position.
  int low = 0;
  int high = count - 1;
  while (low < high) {
    int middle = low + (high - low + 1) / 2;
    if (index_[middle].charsBefore <= position)
      low = middle;
    else
      high = middle - 1;
  }
  return low;
}

std::uint32_t PlainTextFile::ParagraphOffset(int para) const {
  return para >= 0 && para < index_.Count() - 1 ? static_cast<std::uint32_t>(index_[para].offset)
                                                : 0;
}

int PlainTextFile::ParagraphBytes(int para) const {
  return para >= 0 && para < index_.Count() - 1 ? index_[para].byteLength : 0;
}

}  // namespace tovin
