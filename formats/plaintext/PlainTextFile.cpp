#include "formats/plaintext/PlainTextFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/BufferedFile.h"
#include "core/CodePages.h"
#include "core/FileSource.h"
#include "core/HeadingSink.h"
#include "core/LoadProgress.h"
#include "formats/plaintext/ByteMasks.h"
#include "formats/plaintext/ParagraphDecoder.h"

namespace tovin {

namespace {

constexpr int kDetectionSample = 1024;
constexpr int kLongestHeading = 89;

// Where a paragraph ends by the rule of each format, besides LF LF, CR CR and CR LF CR LF.
constexpr ByteMasks::Rule kRules[] = {
    ByteMasks::Rule::LineFeed,       // "Line per paragraph"
    ByteMasks::Rule::LineFeedSpace,  // "Indented first line"
    ByteMasks::Rule::Return,         // "MAC Line per paragraph"
    ByteMasks::Rule::ReturnSpace,    // "MAC Indented first line"
};

// Builds the index in one pass over the bytes, straight from where they lie: the mapped file,
// or (for other sources, or when mapping is refused) the buffer they were read into. The bit
// masks of each piece tell where paragraphs end and, from their running tallies, how many
// characters each one makes; only a paragraph holding bytes the tallies cannot stand for is
// counted by the decoder. Read pieces are not contiguous, so the open paragraph's bytes are kept
// from piece to piece for such a count.
class IndexBuilder {
 public:
  IndexBuilder(BufferedFile& file, int format, ParagraphDecoder& decoder, LoadProgress* progress,
               HeadingSink* headings, PlainTextIndex& index)
      : file_(file),
        decoder_(decoder),
        progress_(progress),
        headings_(headings),
        index_(index),
        start_(file.Position()),
        countable_(decoder.CountsSingleBytes() || decoder.CountsUtf8()),
        masks_(decoder.CountsUtf8() ? ByteMasks::Kind::Utf8 : ByteMasks::Kind::SingleByte,
               decoder.SoftHyphenByte(), kRules[format]) {}

  void Run() {
    FileSource& source = file_.Source();
    std::unique_ptr<MappedFile> mapped = source.MapWhole();
    if (mapped && start_ < mapped->Size())
      ReadMapped(source, *mapped);
    else
      ReadBlocks(source);
    index_.Finish();
  }

 private:
  static constexpr std::size_t kReadBytes = 64 * 1024;
  static constexpr std::size_t kScanBytes = 16 * 1024;
  static constexpr std::size_t kReleaseBytes = 1024 * 1024;
  static constexpr std::uint32_t kMaxBytes = PlainTextFile::kMaxParagraphBytes;

  // Walks the mapping a piece at a time, handing the pages behind back as it goes. A file cut
  // short meanwhile ends the text at its new end, or where the walk stood when that lies behind:
  // the zeros that stand for the bytes past the end are never indexed. The first byte after each
  // piece is touched before the piece is walked, because the rest of the page that holds the
  // new end reads as zeros without a fault.
  void ReadMapped(FileSource& source, MappedFile& mapped) {
    const std::uint8_t* data = mapped.Data();
    const std::uint32_t size = static_cast<std::uint32_t>(mapped.Size());
    std::uint32_t base = start_;
    std::uint32_t released = base;
    while (base < size) {
      std::size_t n = std::min<std::size_t>(kScanBytes, size - base);
      masks_.Scan(data + base, n);
      if (base + n < size)
        static_cast<void>(*static_cast<const volatile std::uint8_t*>(data + base + n));
      const bool cut = mapped.CutShort();
      if (cut) {
        const std::uint32_t end =
            std::min<std::uint32_t>(static_cast<std::uint32_t>(mapped.CutAt()), source.Size());
        if (end <= base) break;
        n = std::min<std::size_t>(n, end - base);
        masks_.Rescan(data + base, n);
      }
      Piece(base, data + base, n);
      base += static_cast<std::uint32_t>(n);
      if (cut) break;
      if (base - released >= kReleaseBytes) {
        mapped.Release(start_);
        released = base;
      }
    }
    CloseLast(base);
  }

  // Reads the source itself from the file's position, a run of blocks at a time, straight
  // into one buffer; the file's own block cache stays as it is. A source that ends early (a
  // file cut short while it is read) ends the text there.
  void ReadBlocks(FileSource& source) {
    const std::size_t block = static_cast<std::size_t>(source.BlockSizeOf());
    const std::size_t blocks = std::max<std::size_t>(1, kReadBytes / block);
    // Pieces of a block at most, so that small blocks try every way a piece can end.
    const std::size_t piece = std::min(kScanBytes, block);
    std::vector<std::uint8_t> buffer(block * blocks);
    std::uint32_t base = start_;
    source.Seek(base);
    kept_ = std::make_unique<std::uint8_t[]>(kMaxBytes);
    for (bool more = true; more;) {
      const std::size_t got = static_cast<std::size_t>(
          std::max(source.ReadBlocks(buffer.data(), static_cast<int>(blocks)), 0));
      more = got == buffer.size();
      for (std::size_t at = 0; at < got; at += piece) {
        const std::size_t n = std::min(piece, got - at);
        masks_.Scan(buffer.data() + at, n);
        Piece(base + static_cast<std::uint32_t>(at), buffer.data() + at, n);
        Keep();
      }
      base += static_cast<std::uint32_t>(got);
    }
    CloseLast(base);
  }

  // The paragraphs that end in a piece of the text, which begins at offset base of the source
  // and has just been scanned; then the open one is split while it is longer than a paragraph
  // may be.
  void Piece(std::uint32_t base, const std::uint8_t* piece, std::size_t size) {
    base_ = base;
    piece_ = piece;
    // Room for a paragraph at every byte, and for the splits.
    if (records_.size() < size + size / kMaxBytes + 2) records_.resize(size + size / kMaxBytes + 2);
    static const bool popcount = HasPopcount();
    if (popcount)
      WalkWithPopcount();
    else
      WalkPlain();
    const std::uint32_t end = base + static_cast<std::uint32_t>(size);
    while (end - start_ > kMaxBytes) Split(start_ + kMaxBytes);
    Flush();
    end_ = end;
    if (progress_) progress_->Update(end);
  }

  static bool HasPopcount() {
#if defined(__GNUC__) && defined(__x86_64__)
    return __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
  }

#if defined(__GNUC__) && defined(__x86_64__)
  __attribute__((target("popcnt"))) void WalkWithPopcount() { WalkAny(); }
#else
  void WalkWithPopcount() { WalkAny(); }
#endif
  void WalkPlain() { WalkAny(); }

  // Most pieces hold no byte for the decoder, and no open paragraph that does reaches them.
  [[gnu::always_inline]] void WalkAny() {
    if (startOdd_ == masks_.OddTotal() && masks_.Odd(0) == startOdd_)
      Walk<false>();
    else
      Walk<true>();
  }

  // Every paragraph end of the piece closes the open paragraph, which is counted from the
  // tallies at its two ends. The open paragraph's state lives in locals here, out of reach of
  // the index's stores.
  template <bool odds>
  [[gnu::always_inline]] void Walk() {
    const std::size_t count = EndsOfPiece();
    const std::uint32_t base = base_;
    PlainTextIndex::Record* out = records_.data() + batched_;
    std::uint32_t start = start_;
    std::uint64_t startTally = startTally_;
    std::uint32_t startOdd = startOdd_;
    std::uint32_t inside = inside_;
    for (std::size_t i = 0; i < count; ++i) {
      {
        const std::size_t at = ends_[i];
        const std::uint32_t end = base + static_cast<std::uint32_t>(at);
        if (end - start >= kMaxBytes) [[unlikely]] {
          start_ = start;
          startTally_ = startTally;
          startOdd_ = startOdd;
          inside_ = inside;
          batched_ = static_cast<std::size_t>(out - records_.data());
          const bool taken = SplitBefore(end);
          out = records_.data() + batched_;
          start = start_;
          startTally = startTally_;
          startOdd = startOdd_;
          inside = inside_;
          if (taken) continue;
        }
        const std::uint64_t tally = masks_.Tally(at);
        const std::uint32_t odd = odds ? masks_.Odd(at) : startOdd;
        const int chars = odd != startOdd || !countable_ ? Decode(start, end)
                                                         : FromTallies(tally - startTally, inside);
        *out++ = {start, static_cast<int>(end - start), chars};
        // The paragraph's terminator, white space, is in no tally.
        start = end + 1;
        startTally = tally;
        startOdd = odd;
        inside = 0;
      }
    }
    start_ = start;
    startTally_ = startTally;
    startOdd_ = startOdd;
    inside_ = inside;
    batched_ = static_cast<std::size_t>(out - records_.data());
  }

  // Lists the paragraph ends of the piece in ends_, in order, and answers how many there are.
  // A few are taken from each word of the mask without asking how many it holds (the extra
  // places are overwritten or left unread), so the list is made without a branch per end.
  [[gnu::always_inline]] std::size_t EndsOfPiece() {
    const std::uint64_t* masks = masks_.Ends();
    const std::size_t groups = masks_.Groups();
    if (ends_.size() < 64 * groups + kEndsAtOnce) ends_.resize(64 * groups + kEndsAtOnce);
    std::uint32_t* out = ends_.data();
    std::size_t count = 0;
    for (std::size_t k = 0; k < groups; ++k) {
      std::uint64_t bits = masks[k];
      const std::uint32_t first = static_cast<std::uint32_t>(64 * k);
      const int n = __builtin_popcountll(bits);
      std::uint32_t* at = out + count;
      for (int j = 0; j < kEndsAtOnce; ++j) {
        // The top bit keeps the count defined when no bit is left.
        at[j] =
            first + static_cast<std::uint32_t>(__builtin_ctzll(bits | (std::uint64_t{1} << 63)));
        bits &= bits - 1;
      }
      for (int j = kEndsAtOnce; j < n; ++j) {
        at[j] = first + static_cast<std::uint32_t>(__builtin_ctzll(bits));
        bits &= bits - 1;
      }
      count += static_cast<std::size_t>(n);
    }
    return count;
  }

  // Characters of the open paragraph up to the byte at end, whose tallies are given.
  int Count(std::uint32_t end, std::uint64_t tally, std::uint32_t odd) {
    if (odd != startOdd_ || !countable_) return Decode(start_, end);
    return FromTallies(tally - startTally_, inside_);
  }

  // Characters from the difference of the tallies at a stretch's ends (see ByteMasks::Tally).
  [[gnu::always_inline]] static int FromTallies(std::uint64_t diff, std::uint32_t inside) {
    const std::uint32_t units = static_cast<std::uint32_t>(diff);
    const std::uint32_t starts = static_cast<std::uint32_t>(diff >> 32) + inside;
    return static_cast<int>(units + (starts > 0 ? starts - 1 : 0));
  }

  // The decoder's count of the open paragraph's bytes from start up to end.
  int Decode(std::uint32_t start, std::uint32_t end) {
    if (end == start) return 0;
    const int bytes = static_cast<int>(end - start);
    if (start >= base_ || !kept_)
      return decoder_.Count(piece_ + (std::ptrdiff_t{start} - std::ptrdiff_t{base_}), bytes);
    // A read piece: the paragraph's bytes from earlier pieces were kept.
    std::memcpy(kept_.get() + (base_ - start), piece_, end - base_);
    return decoder_.Count(kept_.get(), bytes);
  }

  // The open paragraph has grown full by a paragraph end at end: it is split as long as it is
  // longer than a paragraph may be, and at end itself when it is exactly full, which takes the
  // byte that would have ended it as the first of the next (then true).
  bool SplitBefore(std::uint32_t end) {
    while (end - start_ > kMaxBytes) Split(start_ + kMaxBytes);
    if (end - start_ != kMaxBytes) return false;
    Split(end);
    return true;
  }

  // Ends the open paragraph, full, before the byte at (an offset in the piece), which begins the
  // next one, perhaps inside a word.
  void Split(std::uint32_t at) {
    const std::size_t in = at - base_;
    const std::uint64_t tally = masks_.Tally(in);
    const std::uint32_t odd = masks_.Odd(in);
    Emit(start_, at - start_, Count(at, tally, odd));
    start_ = at;
    startTally_ = tally;
    startOdd_ = odd;
    inside_ = masks_.StartsInsideWord(in) ? 1 : 0;
  }

  // The text ends the last paragraph at end, empty or not.
  void CloseLast(std::uint32_t end) {
    if (records_.empty()) records_.resize(1);
    Emit(start_, end - start_, Count(end, masks_.Total(), masks_.OddTotal()));
    Flush();
  }

  // Keeps the open paragraph's bytes of the read piece just walked.
  void Keep() {
    if (start_ >= end_) return;
    const std::uint32_t from = std::max(start_, base_);
    std::memcpy(kept_.get() + (from - start_), piece_ + (from - base_), end_ - from);
  }

  // Adds a paragraph to those of the piece, which go into the index together.
  void Emit(std::uint32_t offset, std::uint32_t bytes, int chars) {
    records_[batched_++] = {offset, static_cast<int>(bytes), chars};
  }

  // Stores the paragraphs of the piece and offers the headings: a short line between empty ones
  // (or at the start) once the paragraph after it turns out empty.
  void Flush() {
    const int first = index_.Count();
    const bool empty = index_.Add(records_.data(), batched_);
    if (headings_ && !empty && batched_ > 1) {
      // No heading without an empty paragraph; the last one, not empty, follows another such.
      candidate_ = false;
      lastEmpty_ = false;
    } else if (headings_) {
      bool candidate = candidate_;
      bool lastEmpty = lastEmpty_;
      for (std::size_t i = 0; i < batched_; ++i) {
        const int chars = records_[i].chars;
        if (chars == 0 && candidate) {
          const int para = first + static_cast<int>(i) - 1;
          headings_->AddHeading(0, para, 1, 0, FilePos{para, 0, 0});
        }
        candidate = chars >= 1 && chars <= kLongestHeading && lastEmpty;
        lastEmpty = chars == 0;
      }
      candidate_ = candidate;
      lastEmpty_ = lastEmpty;
    }
    batched_ = 0;
  }

  BufferedFile& file_;
  ParagraphDecoder& decoder_;
  LoadProgress* progress_;
  HeadingSink* headings_;
  PlainTextIndex& index_;
  // The open paragraph: where it begins in the source, the tallies there, and whether it
  // begins inside a word (after a split).
  std::uint32_t start_;
  std::uint64_t startTally_ = 0;
  std::uint32_t startOdd_ = 0;
  std::uint32_t inside_ = 0;
  // Whether the tallies stand for the decoder's count, outside the paragraphs they leave to it.
  const bool countable_;
  ByteMasks masks_;
  // The piece walked last: where it begins and ends in the source, and its bytes.
  const std::uint8_t* piece_ = nullptr;
  std::uint32_t base_ = 0;
  std::uint32_t end_ = 0;
  bool candidate_ = false;
  bool lastEmpty_ = true;
  // The paragraphs of the piece, not yet in the index.
  std::vector<PlainTextIndex::Record> records_;
  std::size_t batched_ = 0;
  // The paragraph ends of the piece, as offsets in it.
  static constexpr int kEndsAtOnce = 4;
  std::vector<std::uint32_t> ends_;
  // Read pieces only: the bytes of the open paragraph from the pieces before.
  std::unique_ptr<std::uint8_t[]> kept_;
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
  IndexBuilder(File(), format, decoder_, Progress(), Headings(), index_).Run();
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
