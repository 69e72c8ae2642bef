#include "formats/PlainTextFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/BufferedFile.h"
#include "core/CodePages.h"
#include "core/FileSource.h"
#include "core/HeadingSink.h"
#include "core/LoadProgress.h"
#include "formats/ByteMasks.h"
#include "formats/ParagraphDecoder.h"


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

// Builds the index in one pass over the bytes as they were read: each paragraph's bytes are
// found, counted and judged as a heading candidate where they lie. Only a paragraph that runs
// on from one piece of the text into the next is copied, so that it can be counted whole.
class IndexBuilder {
 public:
  IndexBuilder(BufferedFile& file, const ParagraphMode& mode, ParagraphDecoder& decoder,
               LoadProgress* progress, HeadingSink* headings, PlainTextIndex& index)
      : file_(file),
        mode_(mode),
        decoder_(decoder),
        progress_(progress),
        headings_(headings),
        index_(index),
        start_(file.Position()),
        countable_(decoder.CountsSingleBytes() || decoder.CountsUtf8()),
        masks_(decoder.CountsUtf8() ? ByteMasks::Kind::Utf8 : ByteMasks::Kind::SingleByte,
               decoder.SoftHyphenByte()) {}

  // Reads the source itself from the file's position, a run of blocks at a time, straight
  // into one buffer; the file's own block cache stays as it is. A source that ends early (a
  // file cut short while it is read) ends the text there.
  void Run() {
    FileSource& source = file_.Source();
    const std::size_t block = static_cast<std::size_t>(source.BlockSizeOf());
    const std::size_t blocks = std::max<std::size_t>(1, kReadBytes / block);
    std::vector<std::uint8_t> buffer(block * blocks);
    std::uint32_t base = start_;
    source.Seek(base);
    for (bool more = true; more;) {
      std::size_t got = 0;
      for (std::size_t k = 0; k < blocks; ++k) {
        int n = source.ReadBlock(buffer.data() + got);
        got += static_cast<std::size_t>(std::max(n, 0));
        if (static_cast<std::size_t>(n) < block) {
          more = false;
          break;
        }
      }
      for (std::size_t at = 0; at < got; at += kScanBytes)
        Scan(base + static_cast<std::uint32_t>(at), buffer.data() + at,
             std::min(kScanBytes, got - at));
      base += static_cast<std::uint32_t>(got);
    }
    Close();
    index_.Finish();
  }

 private:
  // Bytes read at a time, and scanned at a time (the bit masks of a piece stay in the cache).
  static constexpr std::size_t kReadBytes = 64 * 1024;
  static constexpr std::size_t kScanBytes = 32 * 1024;

  // One piece of the text, which begins at offset base of the source.
  void Scan(std::uint32_t base, const std::uint8_t* piece, std::size_t size) {
    base_ = base;
    first_ = piece;
    if (!spilled_) begin_ = first_;
    masks_.Scan(piece, size);
    const std::uint8_t* p = piece;
    const std::uint8_t* end = p + size;
    while (p < end) {
      if (IsLineEnd(bits_ & 0xFF) || fill_ == PlainTextFile::kMaxParagraphBytes) {
        Step(p);
        ++p;
        continue;
      }
      const std::uint8_t* stop =
          std::min<const std::uint8_t*>(end, p + (PlainTextFile::kMaxParagraphBytes - fill_));
      const std::uint8_t* q =
          first_ + masks_.NextLineEnd(static_cast<std::size_t>(p - first_),
                                      static_cast<std::size_t>(stop - first_));
      Keep(p, q);
      p = q;
      if (p < stop) Step(p++);
    }
    // The piece is about to be left: the open paragraph's bytes move to the paragraph buffer.
    if (!spilled_ && fill_ > 0) {
      std::memcpy(bytes_, begin_, static_cast<std::size_t>(fill_));
      spilled_ = true;
    }
  }

  bool Ends() const {
    return (bits_ & 0xFFFF) == 0x0A0A || bits_ == 0x0D0A0D0A || (bits_ & 0xFFFF) == 0x0D0D ||
           (bits_ & mode_.mask) == mode_.value;
  }

  // Bytes that cannot end the paragraph and fit in it.
  void Keep(const std::uint8_t* p, const std::uint8_t* q) {
    std::size_t n = static_cast<std::size_t>(q - p);
    if (n == 0) return;
    if (spilled_) std::memcpy(bytes_ + fill_, p, n);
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
      if (spilled_) bytes_[fill_] = byte;
      ++fill_;
      return;
    }
    std::uint32_t after = base_ + static_cast<std::uint32_t>(p - first_) + 1;
    if (progress_) progress_->Update(after);
    bool overflow = fill_ >= PlainTextFile::kMaxParagraphBytes;
    Close();
    spilled_ = false;
    if (overflow) {
      // The byte that did not fit begins the next paragraph, even when it would have ended this.
      begin_ = p;
      fill_ = 1;
      start_ = after - 1;
    } else {
      begin_ = p + 1;
      fill_ = 0;
      start_ = after;
    }
  }

  void Close() {
    int length = 0;
    if (fill_ > 0) {
      length = -1;
      if (!spilled_ && countable_) {
        const std::size_t from = static_cast<std::size_t>(begin_ - first_);
        length = masks_.Count(from, from + static_cast<std::size_t>(fill_));
      }
      if (length < 0) length = decoder_.Count(spilled_ ? bytes_ : begin_, fill_);
    }
    index_.Add(start_, fill_, length);
    // A short line between empty ones (or at the start) is offered to the contents once the
    // paragraph after it turns out empty.
    if (headings_ && length == 0 && candidate_) {
      int para = index_.Count() - 2;
      headings_->AddHeading(0, para, 1, 0, FilePos{para, 0, 0});
    }
    candidate_ = length >= 1 && length <= kLongestHeading && lastEmpty_;
    lastEmpty_ = length == 0;
  }

  BufferedFile& file_;
  const ParagraphMode& mode_;
  ParagraphDecoder& decoder_;
  LoadProgress* progress_;
  HeadingSink* headings_;
  PlainTextIndex& index_;
  std::uint32_t start_;
  std::uint32_t bits_ = 0;
  int fill_ = 0;
  std::uint32_t base_ = 0;
  const std::uint8_t* first_ = nullptr;
  // Where the open paragraph's bytes are: from begin_ in the block, or in bytes_ once spilled.
  const std::uint8_t* begin_ = nullptr;
  bool spilled_ = false;
  // Whether the scan's count stands for the decoder's, outside the stretches it leaves to it.
  const bool countable_;
  ByteMasks masks_;
  bool candidate_ = false;
  bool lastEmpty_ = true;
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
  int format = std::clamp(Format(), 0, 3);
  IndexBuilder(File(), kModes[format], decoder_, Progress(), Headings(), index_).Run();
}

Paragraph PlainTextFile::GetParagraph(int, int para) {
  int length = ParagraphLength(0, para);
  if (length == 0) return Paragraph();
  std::uint8_t bytes[kMaxParagraphBytes];
  File().Seek(index_.Offset(para));
  int got = File().Read(bytes, index_.Bytes(para));
  std::u16string text = decoder_.Text(bytes, got, length);
  // Bytes that can no longer be read leave blanks, so the paragraph keeps its length.
  text.resize(static_cast<std::size_t>(length), u' ');
  Paragraph paragraph(std::move(text));
  paragraph.firstIndent = kFirstIndent;
  return paragraph;
}

int PlainTextFile::ParagraphCount(int) { return index_.Count(); }

int PlainTextFile::ParagraphLength(int, int para) {
  if (para < 0 || para >= index_.Count()) return 0;
  return index_.Start(para + 1) - index_.Start(para);
}

int PlainTextFile::ParagraphStart(int, int para) {
  if (para < 0) return 0;
  return index_.Start(std::min(para, index_.Count()));
}

int PlainTextFile::EndPosition(int) { return index_.Start(index_.Count()); }

int PlainTextFile::ParagraphAt(int, int position) {
  if (position < 0 || position > EndPosition(0)) return 0;
  if (position == EndPosition(0)) return index_.Count();
  return index_.At(position);
}

std::uint32_t PlainTextFile::ParagraphOffset(int para) const {
  return para >= 0 && para < index_.Count() ? index_.Offset(para) : 0;
}

int PlainTextFile::ParagraphBytes(int para) const {
  return para >= 0 && para < index_.Count() ? index_.Bytes(para) : 0;
}

std::size_t PlainTextFile::IndexBytes() const { return Heap().Reserved(); }

}  // namespace tovin
