/*
 * Reads a dictionary file whose words lie in key order in blocks, stored raw or zlib-compressed,
 * and finds words, articles and line numbers in it. The constructor reads the header and then the
 * index, which gives each block's place, first word, first line and sort key. A request picks its
 * block from that index, and Hold unpacks the block and splits it into words, replacing the one
 * held before. Whatever points into the held block is therefore good only until another block is
 * held. Look-ups compare sort key bytes, not text.
 */
#include "dict/DicFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/BufferedFile.h"
#include "core/CodePages.h"
#include "core/TextHelpers.h"
#include "dict/EnglishEndings.h"
#include "platform/LittleEndian.h"
#include "platform/UserLocale.h"

namespace tovin {

namespace {

constexpr std::uint8_t kMagic[4] = {'D', 'I', 'C', 'q'};
// The low ten bits of an LCID are its primary language, so 0x409 (US) and 0x809 (UK) both give 9,
// English.
constexpr std::uint32_t kPrimaryLanguageMask = 0x3FF;
constexpr std::uint32_t kEnglish = 9;
constexpr std::size_t kLongestRuleWord = 64;
// Lines are paragraphs, whose numbers are ints.
constexpr std::uint64_t kMaxLines = std::numeric_limits<std::int32_t>::max();

int CompareKeys(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  // The guard keeps memcmp from being handed the null pointer of an empty view. Bytes compare as
  // unsigned, and when one key is the start of the other the shorter comes first.
  const int order = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (order != 0) return order;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Equal leading bytes, plus one when a differing byte is met within the shorter key.
int NearnessScore(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t same = 0;
  while (same < n && a[same] == b[same]) ++same;
  // Against "abx", "ab" scores 2 and "abz" scores 3: a key that goes on beyond the common part
  // counts as nearer than one that ends there.
  return static_cast<int>(same) + (same < n ? 1 : 0);
}

// Reads n little-endian numbers; false on a short read.
bool ReadNumbers(BufferedFile& file, std::uint32_t* out, int n) {
  // Room for five numbers, the size of a block descriptor; n must not exceed that.
  std::uint8_t bytes[20];
  if (file.Read(bytes, 4 * n) != 4 * n) return false;
  for (int i = 0; i < n; ++i) out[i] = ReadLe32(bytes + 4 * i);
  return true;
}

}  // namespace

DicFile::DicFile(std::unique_ptr<BufferedFile> file) : file_(std::move(file)) {
  valid_ = ReadHeader();
}

DicFile::~DicFile() = default;

bool DicFile::ReadHeader() {
  file_->Seek(0);
  std::uint8_t magic[4];
  if (file_->Read(magic, 4) != 4 || std::memcmp(magic, kMagic, 4) != 0) return false;
  std::uint32_t header[4];
  if (!ReadNumbers(*file_, header, 4)) return false;
  const auto [lcid, words, codePage, indexOffset] = header;
  if (lcid == 0 || words == 0 || codePage == 0 || indexOffset == 0) return false;
  // The locale decides how look-up keys are built, so an LCID unknown to ICU is replaced by the
  // user's before any search. An unknown code page likewise gives way to the default one below.
  lcid_ = IsKnownLcid(lcid) ? lcid : UserLocale::Default().lcid;
  words_ = words;
  codePage_ = FindCodePage(static_cast<int>(codePage));
  if (codePage_ < 0) codePage_ = DefaultCodePage();
  return ReadIndex(indexOffset);
}

bool DicFile::ReadIndex(std::uint32_t indexOffset) {
  const std::uint64_t size = file_->Size();
  std::uint32_t count = 0;
  file_->Seek(indexOffset);
  if (indexOffset >= size || !ReadNumbers(*file_, &count, 1)) return false;
  // Every descriptor takes 20 bytes and every key at least one: a count the file cannot hold is
  // refused before anything is allocated for it.
  if (count == 0 || count > words_ || indexOffset + 4 + 21ull * count > size) return false;
  blocks_.resize(count);
  std::uint64_t firstWord = 0;
  std::uint64_t firstLine = 0;
  // Block data starts right after the 4 magic bytes and the 16 bytes of header numbers, and the
  // blocks follow one another without gaps, so each offset is the sum of the stored sizes before
  // it.
  std::uint64_t offset = 20;
  std::uint64_t keyBytes = 0;
  std::vector<std::uint32_t> keyLengths(count);
  for (std::size_t k = 0; k < count; ++k) {
    Block& block = blocks_[k];
    std::uint32_t fields[5];
    if (!ReadNumbers(*file_, fields, 5)) return false;
    // No descriptor field may be zero, so every block has at least one word and the first-word
    // numbers rise strictly, which the binary searches over blocks rely on.
    if (std::find(std::begin(fields), std::end(fields), 0u) != std::end(fields)) return false;
    const auto [unpacked, stored, keyLength, words, textLines] = fields;
    // A word takes at least its key's and its article's zero bytes.
    if (unpacked > kMaxBlockSize || stored > kMaxBlockSize || words > unpacked / 2) return false;
    block.unpacked = unpacked;
    block.stored = stored;
    keyLengths[k] = keyLength;
    keyBytes += keyLength;
    block.words = words;
    // The running sums are 64-bit so that they cannot wrap. A value clamped here never survives in
    // an accepted index, because the totals are checked after the loop.
    block.firstWord = static_cast<std::uint32_t>(std::min<std::uint64_t>(firstWord, UINT32_MAX));
    block.offset = static_cast<std::uint32_t>(std::min<std::uint64_t>(offset, UINT32_MAX));
    block.lines = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{words} + textLines, UINT32_MAX));
    block.firstLine = static_cast<std::uint32_t>(std::min<std::uint64_t>(firstLine, UINT32_MAX));
    firstWord += words;
    firstLine += std::uint64_t{words} + textLines;
    offset += stored;
  }
  // The blocks' words must add up to the header's count, and their data must end before the index.
  // The keys' total length is checked against the file size before any key string is allocated.
  if (firstWord != words_ || firstLine > kMaxLines || offset > indexOffset ||
      file_->Position() + keyBytes > size)
    return false;
  for (std::size_t k = 0; k < count; ++k) {
    std::string& key = blocks_[k].key;
    key.resize(keyLengths[k]);
    if (file_->Read(key.data(), static_cast<int>(key.size())) != static_cast<int>(key.size()))
      return false;
  }
  lines_ = static_cast<std::uint32_t>(firstLine);
  return true;
}

bool DicFile::Hold(std::size_t k) {
  if (k == heldBlock_) return true;
  if (!valid_ || k >= blocks_.size()) return false;
  // Unpack overwrites the shared buffer, so the old block is disowned first. If unpacking or
  // walking then fails, no block counts as held and the next request reads afresh.
  heldBlock_ = SIZE_MAX;
  held_.clear();
  const Block& block = blocks_[k];
  if (!Unpack(block) || !Walk(block)) {
    held_.clear();
    return false;
  }
  heldBlock_ = k;
  return true;
}

bool DicFile::Unpack(const Block& block) {
  if (buffer_.empty()) {
    // Sized once, for the largest block, at the first need.
    std::uint32_t largestUnpacked = 0;
    std::uint32_t largestStored = 0;
    for (const Block& b : blocks_) {
      largestUnpacked = std::max(largestUnpacked, b.unpacked);
      // Raw blocks are read straight into the output buffer, so only compressed ones count towards
      // the size of the packed buffer.
      if (b.stored != b.unpacked) largestStored = std::max(largestStored, b.stored);
    }
    buffer_.resize(largestUnpacked);
    packed_.resize(largestStored);
  }
  file_->Seek(block.offset);
  // Equal sizes mark a block stored without compression.
  if (block.stored == block.unpacked)
    return file_->Read(buffer_.data(), static_cast<int>(block.unpacked)) ==
           static_cast<int>(block.unpacked);
  if (file_->Read(packed_.data(), static_cast<int>(block.stored)) != static_cast<int>(block.stored))
    return false;
  // On entry this is the room in the output, on return the number of bytes written. Anything but
  // exactly the size the index gives is refused, as the word walk relies on it.
  uLongf inflated = block.unpacked;
  const int status = uncompress(buffer_.data(), &inflated, packed_.data(), block.stored);
  return status == Z_OK && inflated == block.unpacked;
}

bool DicFile::Walk(const Block& block) {
  const std::uint8_t* data = buffer_.data();
  const std::uint32_t end = block.unpacked;
  std::uint32_t at = 0;
  std::uint64_t line = 0;
  // Finds the next zero byte; the block's end stands for none found, which makes the walk fail,
  // since both key and article must be terminated.
  auto zeroFrom = [&](std::uint32_t from) -> std::uint32_t {
    const void* zero = std::memchr(data + from, 0, end - from);
    return zero ? static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(zero) - data) : end;
  };
  held_.reserve(block.words);
  while (at < end && held_.size() < block.words) {
    HeldWord word;
    word.key = at;
    const std::uint32_t keyEnd = zeroFrom(at);
    if (keyEnd == end) return false;
    word.keyLength = keyEnd - at;
    word.article = keyEnd + 1;
    const std::uint32_t articleEnd = zeroFrom(word.article);
    if (articleEnd == end) return false;
    word.articleLength = articleEnd - word.article;
    word.line = static_cast<std::uint32_t>(line);
    // A word takes one line for its heading and one more than its article has line feeds. An
    // article "a\nb" thus makes three lines, and the next word starts three further on.
    line += 2 + static_cast<std::uint64_t>(
                    std::count(data + word.article, data + articleEnd, std::uint8_t{'\n'}));
    held_.push_back(word);
    at = articleEnd + 1;
  }
  // Both counts must agree with the index, or line and word numbers of later blocks would not
  // match the text.
  if (held_.size() != block.words || line != block.lines) return false;
  // The block's line count closes the relative numbering.
  held_.push_back({0, 0, 0, 0, block.lines});
  return true;
}

std::size_t DicFile::BlockOfWord(std::uint32_t word) const {
  // Neighbouring requests mostly fall in the held block, so it is tried before the binary search.
  if (heldBlock_ < blocks_.size()) {
    const Block& held = blocks_[heldBlock_];
    if (word >= held.firstWord && word - held.firstWord < held.words) return heldBlock_;
  }
  // Finds the first block that starts after the word and steps back one. With blocks starting at
  // words 0, 100 and 250, word 120 stops at the third and gives the second. The first block starts
  // at word 0, so there is one to step back to.
  auto after = std::upper_bound(blocks_.begin(), blocks_.end(), word,
                                [](std::uint32_t w, const Block& b) { return w < b.firstWord; });
  return static_cast<std::size_t>(after - blocks_.begin()) - 1;
}

std::string_view DicFile::HeldKey(std::uint32_t word) const {
  // The block of this word must already be held; nothing is loaded here.
  const HeldWord& held = held_[word - blocks_[heldBlock_].firstWord];
  return {reinterpret_cast<const char*>(buffer_.data()) + held.key, held.keyLength};
}

std::u16string DicFile::ArticleText(std::uint32_t word) {
  if (word >= words_ || !Hold(BlockOfWord(word))) return {};
  const HeldWord& held = held_[word - blocks_[heldBlock_].firstWord];
  const std::uint8_t* bytes = buffer_.data() + held.article;
  std::u16string text(CountChars(codePage_, bytes, held.articleLength), u'\0');
  // The text is first sized by the counted characters, then cut to what the conversion really
  // wrote.
  text.resize(ConvertToWide(codePage_, bytes, held.articleLength, text.data(), text.size()));
  return text;
}

std::uint32_t DicFile::FirstLine(std::uint32_t word) {
  if (word >= words_ || !Hold(BlockOfWord(word))) return 0;
  const Block& block = blocks_[heldBlock_];
  return block.firstLine + held_[word - block.firstWord].line;
}

std::uint32_t DicFile::WordAtLine(std::uint32_t line) {
  if (!valid_ || line >= lines_) return 0;
  auto after = std::upper_bound(blocks_.begin(), blocks_.end(), line,
                                [](std::uint32_t l, const Block& b) { return l < b.firstLine; });
  const std::size_t k = static_cast<std::size_t>(after - blocks_.begin()) - 1;
  if (!Hold(k)) return 0;
  const std::uint32_t relative = line - blocks_[k].firstLine;
  auto next = std::upper_bound(held_.begin(), held_.end() - 1, relative,
                               [](std::uint32_t l, const HeldWord& w) { return l < w.line; });
  return blocks_[k].firstWord + static_cast<std::uint32_t>(next - held_.begin()) - 1;
}

DicMatch DicFile::Lookup(std::u16string_view word) {
  if (!valid_) return {};
  if ((lcid_ & kPrimaryLanguageMask) == kEnglish && word.size() < kLongestRuleWord) {
    // An English word is tried as written, then in its base forms, with exact matches only. A
    // nearest match is taken only after these fail, else it would hide a base form that is in the
    // dictionary.
    if (DicMatch match = LookupExact(word); match.found) return match;
    for (const std::u16string& form : EnglishBaseForms(word))
      if (DicMatch match = LookupExact(form); match.found) return match;
  }
  return Search(SortKey(lcid_, word), true);
}

DicMatch DicFile::LookupExact(std::u16string_view word) {
  return Search(SortKey(lcid_, word), false);
}

DicMatch DicFile::Search(const std::string& key, bool nearest) {
  auto after = std::upper_bound(
      blocks_.begin(), blocks_.end(), key,
      [](const std::string& k, const Block& b) { return CompareKeys(k, b.key) < 0; });
  // A key below the first block's key precedes the whole dictionary: word 0 is offered as the
  // place, marked as lying before it.
  if (after == blocks_.begin())
    return nearest ? DicMatch{true, 0, DicMatch::BeforeFirst} : DicMatch{};
  const std::size_t k = static_cast<std::size_t>(after - blocks_.begin()) - 1;
  if (!Hold(k)) return {};
  const Block& block = blocks_[k];
  // The first word of the block whose key is not smaller.
  std::uint32_t low = 0;
  std::uint32_t high = block.words;
  while (low < high) {
    const std::uint32_t mid = low + (high - low) / 2;
    if (CompareKeys(HeldKey(block.firstWord + mid), key) < 0)
      low = mid + 1;
    else
      high = mid;
  }
  if (low < block.words && CompareKeys(HeldKey(block.firstWord + low), key) == 0)
    return {true, block.firstWord + low, DicMatch::Exact};
  if (!nearest) return {};
  // This is the number of the first word with a larger key, possibly the first of the next block.
  // The word before it may lie in the previous block: 100 as the block's first word and low 0 give
  // word 99.
  const std::uint32_t smaller = block.firstWord + low;
  return Nearest(key, smaller > 0 ? smaller - 1 : 0);
}

DicMatch DicFile::Nearest(const std::string& key, std::uint32_t before) {
  DicMatch match{true, before, DicMatch::Nearest};
  if (before + 1 >= words_ || !Hold(BlockOfWord(before))) return match;
  // The score is taken before the next Hold, which may replace the block this key lies in.
  const int beforeScore = NearnessScore(HeldKey(before), key);
  if (!Hold(BlockOfWord(before + 1))) return match;
  // Only a strictly better score moves on to the following word; a tie keeps the earlier one.
  if (NearnessScore(HeldKey(before + 1), key) > beforeScore) match.word = before + 1;
  return match;
}

}  // namespace tovin
