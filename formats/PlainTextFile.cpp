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

bool IsLineEnd(std::uint8_t byte) { return byte == '\n' || byte == '\r'; }

// Builds the index in one pass over the bytes as they were read. A paragraph can end only at
// a line end or at the byte after one, so only those places are looked at, found from the bit
// masks of the scan; the paragraphs that lie in a piece of the text are counted from its masks
// together. Only a paragraph that runs on from one piece into the next is copied, so that it
// can be counted whole.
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
        lookAfter_(mode.mask > 0xFF),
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
    // Pieces of a block at most, so that small blocks try every way a piece can end.
    const std::size_t piece = std::min(kScanBytes, block);
    std::vector<std::uint8_t> buffer(block * blocks);
    std::uint32_t base = start_;
    source.Seek(base);
    for (bool more = true; more;) {
      const std::size_t got = static_cast<std::size_t>(
          std::max(source.ReadBlocks(buffer.data(), static_cast<int>(blocks)), 0));
      more = got == buffer.size();
      for (std::size_t at = 0; at < got; at += piece)
        Scan(base + static_cast<std::uint32_t>(at), buffer.data() + at,
             std::min(piece, got - at));
      base += static_cast<std::uint32_t>(got);
    }
    // The text ends the last paragraph, empty or not.
    Close(base);
    Flush();
    index_.Finish();
  }

 private:
  static constexpr std::size_t kReadBytes = 64 * 1024;
  static constexpr std::size_t kScanBytes = 16 * 1024;
  static constexpr std::uint32_t kMaxBytes = PlainTextFile::kMaxParagraphBytes;

  // One piece of the text, which begins at offset base of the source.
  void Scan(std::uint32_t base, const std::uint8_t* piece, std::size_t size) {
    base_ = base;
    piece_ = piece;
    masks_.Scan(piece, size);
    if (lookAfter_ && lastWasLineEnd_ && !IsLineEnd(piece[0])) Look(0);
    const std::uint64_t* ends = masks_.LineEnds();
    for (std::size_t k = 0; k < (size + 63) / 64; ++k) {
      for (std::uint64_t bits = ends[k]; bits != 0; bits &= bits - 1) {
        const std::size_t at = 64 * k + static_cast<std::size_t>(__builtin_ctzll(bits));
        Look(at);
        if (lookAfter_ && at + 1 < size && !IsLineEnd(piece[at + 1])) Look(at + 1);
      }
    }
    const std::uint32_t end = base + static_cast<std::uint32_t>(size);
    while (end - start_ > kMaxBytes) Close(start_ + kMaxBytes, true);
    Flush();
    // The open paragraph's bytes in this piece join those it has from earlier ones.
    if (start_ < end) {
      const std::uint32_t from = std::max(start_, base);
      const std::size_t n = end - from;
      std::memcpy(bytes_ + (from - start_), piece + (from - base), n);
    }
    for (std::size_t i = size > 4 ? size - 4 : 0; i < size; ++i) last_ = (last_ << 8) | piece[i];
    lastWasLineEnd_ = IsLineEnd(piece[size - 1]);
    if (progress_) progress_->Update(end);
  }

  // The last four bytes up to and including piece byte at, the earliest in the high bits.
  std::uint32_t LastBytes(std::size_t at) const {
    if (at >= 3) {
      const std::uint8_t* p = piece_ + at - 3;
      return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
             (std::uint32_t{p[2]} << 8) | p[3];
    }
    std::uint32_t bits = last_;
    for (std::size_t i = 0; i <= at; ++i) bits = (bits << 8) | piece_[i];
    return bits;
  }

  bool Ends(std::uint32_t bits) const {
    return (bits & 0xFFFF) == 0x0A0A || bits == 0x0D0A0D0A || (bits & 0xFFFF) == 0x0D0D ||
           (bits & mode_.mask) == mode_.value;
  }

  // The byte at piece offset at may end the paragraph. A paragraph that is full ends before
  // any byte, and that byte begins the next one even when it would have ended this.
  void Look(std::size_t at) {
    const std::uint32_t here = base_ + static_cast<std::uint32_t>(at);
    while (here - start_ > kMaxBytes) Close(start_ + kMaxBytes, true);
    if (here - start_ == kMaxBytes) {
      Close(here, true);
    } else if (Ends(LastBytes(at))) {
      Close(here, false);
    }
  }

  // Ends the paragraph before the byte at end (an offset of the source); the next begins at
  // end when the paragraph was full, else after that byte. Paragraphs that lie in the piece are
  // counted together when it is done; one that began in an earlier piece is counted now from
  // its copied bytes.
  void Close(std::uint32_t end, bool full = false) {
    const int bytes = static_cast<int>(end - start_);
    Closed closed{start_, bytes, 0};
    ByteMasks::Stretch stretch{0, 0, 0};
    if (bytes > 0) {
      if (start_ >= base_ && countable_) {
        stretch = {start_ - base_, end - base_, 0};
        closed.chars = kFromMasks;
      } else if (start_ >= base_) {
        closed.chars = decoder_.Count(piece_ + (start_ - base_), bytes);
      } else {
        if (end > base_) std::memcpy(bytes_ + (base_ - start_), piece_, end - base_);
        closed.chars = decoder_.Count(bytes_, bytes);
      }
    }
    closed_.push_back(closed);
    stretches_.push_back(stretch);
    start_ = full ? end : end + 1;
  }

  // Counts and stores the paragraphs closed so far, and offers the headings among them.
  void Flush() {
    masks_.Count(stretches_.data(), stretches_.size());
    for (std::size_t i = 0; i < closed_.size(); ++i) {
      const Closed& closed = closed_[i];
      int length = closed.chars;
      if (length == kFromMasks) {
        length = stretches_[i].chars;
        if (length < 0) length = decoder_.Count(piece_ + stretches_[i].from, closed.bytes);
      }
      index_.Add(closed.offset, closed.bytes, length);
      // A short line between empty ones (or at the start) is offered to the contents once the
      // paragraph after it turns out empty.
      if (headings_ && length == 0 && candidate_) {
        int para = index_.Count() - 2;
        headings_->AddHeading(0, para, 1, 0, FilePos{para, 0, 0});
      }
      candidate_ = length >= 1 && length <= kLongestHeading && lastEmpty_;
      lastEmpty_ = length == 0;
    }
    closed_.clear();
    stretches_.clear();
  }

  // A paragraph closed but not yet stored: its bytes, and its characters when known.
  struct Closed {
    std::uint32_t offset;
    int bytes;
    int chars;
  };
  static constexpr int kFromMasks = -2;

  BufferedFile& file_;
  const ParagraphMode& mode_;
  ParagraphDecoder& decoder_;
  LoadProgress* progress_;
  HeadingSink* headings_;
  PlainTextIndex& index_;
  // Where the open paragraph begins in the source.
  std::uint32_t start_;
  // Whether the byte after a line end can end a paragraph (an indented first line does);
  // otherwise only line ends can.
  const bool lookAfter_;
  // Whether the scan's count stands for the decoder's, outside the stretches it leaves to it.
  const bool countable_;
  ByteMasks masks_;
  // The piece being scanned and where it begins in the source.
  const std::uint8_t* piece_ = nullptr;
  std::uint32_t base_ = 0;
  // The last bytes of the pieces before, and whether the very last was a line end.
  std::uint32_t last_ = 0;
  bool lastWasLineEnd_ = false;
  std::vector<Closed> closed_;
  std::vector<ByteMasks::Stretch> stretches_;
  bool candidate_ = false;
  bool lastEmpty_ = true;
  // The bytes of the open paragraph from the pieces before this one.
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
