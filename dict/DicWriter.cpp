/*
 * Builds a whole dictionary file in memory from a source of articles. The headwords are turned
 * into sort keys, sorted and merged into groups, and the groups are cut into blocks of a fixed
 * number of words. Each block's texts are then fetched, converted to the code page, laid out
 * between zero bytes and packed, before the next block is begun. The header, the packed blocks and
 * the index are written last, because the header holds the index's offset, which depends on the
 * packed sizes. Any failure gives an empty result with the reason in error.
 */
#include "dict/DicWriter.h"

#include <zlib.h>

#include <algorithm>
#include <numeric>

#include "core/KnownCodePages.h"
#include "core/TextHelpers.h"
#include "dict/DicFile.h"
#include "platform/LittleEndian.h"

namespace tovin {

namespace {

// The articles of one sort key, in the order given.
struct KeyedGroup {
  std::string key;
  std::vector<std::size_t> articles;
};

struct PackedBlock {
  // Either a zlib stream or the raw bytes; it is raw exactly when its size equals unpacked.
  std::vector<std::uint8_t> data;
  std::uint32_t unpacked = 0;
  std::uint32_t words = 0;
  std::uint32_t textLines = 0;
  // The key of the block's first group, written to the index.
  std::string key;
};

void AppendLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  std::uint8_t bytes[4];
  WriteLe32(bytes, value);
  out.insert(out.end(), bytes, bytes + 4);
}

std::vector<KeyedGroup> KeyAndMerge(const DicArticleSource& articles,
                                    const DicWriterOptions& options) {
  std::vector<std::pair<std::string, std::size_t>> keyed;
  keyed.reserve(articles.Count());
  for (std::size_t i = 0; i < articles.Count(); ++i) {
    std::string key = SortKey(options.lcid, articles.Headword(i));
    // A zero byte ends the key inside a block, so a key holding one would be cut short there.
    if (key.empty() || key.find('\0') != std::string::npos) continue;
    keyed.emplace_back(std::move(key), i);
  }
  // Lookups compare keys as unsigned bytes, so the order here must be the same: where char is
  // signed, 0xC3 would otherwise sort before 0x61. Stability keeps articles with equal keys in the
  // order given.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    return std::lexicographical_compare(
        a.first.begin(), a.first.end(), b.first.begin(), b.first.end(), [](char x, char y) {
          return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
  });
  std::vector<KeyedGroup> merged;
  for (auto& [key, article] : keyed) {
    // Sorting has put equal keys side by side, so comparing with the last group is enough: keys a,
    // a, b make two groups.
    if (merged.empty() || merged.back().key != key) merged.push_back({std::move(key), {}});
    merged.back().articles.push_back(article);
  }
  return merged;
}

// The text of a group's articles in the dictionary's code page, one after another on lines of
// their own, without zero bytes.
bool GroupBytes(DicArticleSource& articles, const KeyedGroup& group, int codePage,
                std::string& bytes, std::string& error) {
  bytes.clear();
  std::u16string text;
  for (std::size_t article : group.articles) {
    if (!articles.Text(article, text, error)) return false;
    if (article != group.articles.front()) bytes += '\n';
    bytes += FromWide(codePage, text);
  }
  // A zero byte ends the article in the block, so one inside the text would end it early.
  std::erase(bytes, '\0');
  return true;
}

class HeldArticles final : public DicArticleSource {
 public:
  explicit HeldArticles(std::vector<DicArticle> articles) : articles_(std::move(articles)) {}
  std::size_t Count() const override { return articles_.size(); }
  const std::u16string& Headword(std::size_t article) const override {
    return articles_[article].headword;
  }
  bool Text(std::size_t article, std::u16string& text, std::string&) override {
    text = articles_[article].text;
    return true;
  }

 private:
  std::vector<DicArticle> articles_;
};

bool Pack(PackedBlock& block, const std::vector<std::uint8_t>& raw) {
  block.unpacked = static_cast<std::uint32_t>(raw.size());
  // compressBound gives the worst-case size, so compress2 cannot run out of room; it then sets
  // size to the bytes really used.
  uLongf size = compressBound(raw.size());
  block.data.resize(size);
  if (compress2(block.data.data(), &size, raw.data(), raw.size(), Z_BEST_COMPRESSION) != Z_OK)
    return false;
  // A stream no smaller than the bytes would read as bytes stored as they are.
  // Only the packed bytes are kept: every block waits for the index in memory.
  if (size >= raw.size())
    block.data = raw;
  else
    block.data = std::vector<std::uint8_t>(block.data.begin(), block.data.begin() + size);
  return true;
}

}  // namespace

std::vector<std::uint8_t> MakeDictionary(std::vector<DicArticle> articles,
                                         const DicWriterOptions& options, std::string& error) {
  HeldArticles held(std::move(articles));
  return MakeDictionary(held, options, error);
}

std::vector<std::uint8_t> MakeDictionary(DicArticleSource& articles,
                                         const DicWriterOptions& options, std::string& error) {
  // Being listed is not enough: the code page must also turn a plain letter into bytes.
  if (!FindKnownCodePage(options.codePage) || FromWide(options.codePage, u"a").empty()) {
    error = "unknown code page " + std::to_string(options.codePage);
    return {};
  }
  // With 0 words per block the loop over the groups would never move on.
  if (options.lcid == 0 || options.blockWords == 0) {
    error = "the locale and the words per block must not be 0";
    return {};
  }
  const std::vector<KeyedGroup> merged = KeyAndMerge(articles, options);
  if (merged.empty()) {
    error = "no articles";
    return {};
  }
  std::vector<PackedBlock> blocks;
  for (std::size_t first = 0; first < merged.size(); first += options.blockWords) {
    // The last block takes what is left: 300 groups at 128 words make blocks of 128, 128 and 44.
    const std::size_t last = std::min(merged.size(), first + options.blockWords);
    PackedBlock block;
    block.key = merged[first].key;
    std::vector<std::uint8_t> raw;
    std::string bytes;
    for (std::size_t i = first; i < last; ++i) {
      const KeyedGroup& group = merged[i];
      if (!GroupBytes(articles, group, options.codePage, bytes, error)) return {};
      // An entry is the key, a zero, the text and a zero: a 5-byte key with a 10-byte text takes
      // 17 bytes.
      raw.insert(raw.end(), group.key.begin(), group.key.end());
      raw.push_back(0);
      raw.insert(raw.end(), bytes.begin(), bytes.end());
      raw.push_back(0);
      // The last line has no LF of its own, so a text with two LFs counts as three lines.
      block.textLines +=
          1 + static_cast<std::uint32_t>(std::count(bytes.begin(), bytes.end(), '\n'));
      // Stopping here spares reading the rest of an oversized block; the same test after the loop
      // then rejects it.
      if (raw.size() > DicFile::kMaxBlockSize) break;
    }
    block.words = static_cast<std::uint32_t>(last - first);
    if (raw.size() > DicFile::kMaxBlockSize || !Pack(block, raw)) {
      error = "a block is too large: use fewer words per block";
      return {};
    }
    blocks.push_back(std::move(block));
  }
  std::vector<std::uint8_t> out{'D', 'I', 'C', 'q'};
  const std::uint64_t dataSize =
      std::accumulate(blocks.begin(), blocks.end(), std::uint64_t{0},
                      [](std::uint64_t sum, const PackedBlock& b) { return sum + b.data.size(); });
  // The header is 20 bytes, the four letters and four 32-bit numbers. The limit keeps the index
  // offset within a signed 32-bit number.
  if (20 + dataSize > 0x7FFFFFFF) {
    error = "the dictionary is too large";
    return {};
  }
  AppendLe32(out, options.lcid);
  // This counts merged groups, so it can be smaller than the number of articles given.
  AppendLe32(out, static_cast<std::uint32_t>(merged.size()));
  AppendLe32(out, static_cast<std::uint32_t>(options.codePage));
  AppendLe32(out, static_cast<std::uint32_t>(20 + dataSize));
  for (const PackedBlock& block : blocks)
    out.insert(out.end(), block.data.begin(), block.data.end());
  // The index has no block offsets: the blocks lie back to back from byte 20, so the stored sizes
  // before a block add up to its place.
  AppendLe32(out, static_cast<std::uint32_t>(blocks.size()));
  for (const PackedBlock& block : blocks) {
    AppendLe32(out, block.unpacked);
    AppendLe32(out, static_cast<std::uint32_t>(block.data.size()));
    AppendLe32(out, static_cast<std::uint32_t>(block.key.size()));
    AppendLe32(out, block.words);
    AppendLe32(out, block.textLines);
  }
  // The keys follow one another without separators; the key lengths above tell where each ends.
  for (const PackedBlock& block : blocks) out.insert(out.end(), block.key.begin(), block.key.end());
  return out;
}

}  // namespace tovin
