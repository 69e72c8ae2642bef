/*
 * Builds a whole dictionary file in memory. Articles get a sort key and their text in the target
 * code page, are sorted, merged by key and cut into runs of blockWords; each run is laid out as
 * key, zero, text, zero for each word and then compressed. The result is a 20-byte header, the
 * packed blocks, and an index made of the block count, five numbers for each block and the blocks'
 * first keys. Since zero bytes end the keys and texts, neither may contain one.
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

struct KeyedArticle {
  std::string key;
  std::string bytes;  // in the dictionary's code page, without zero bytes
};

struct PackedBlock {
  std::vector<std::uint8_t> data;
  std::uint32_t unpacked = 0;
  std::uint32_t words = 0;
  std::uint32_t textLines = 0;
  std::string key;
};

void AppendLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  std::uint8_t bytes[4];
  WriteLe32(bytes, value);
  out.insert(out.end(), bytes, bytes + 4);
}

std::vector<KeyedArticle> KeyAndMerge(std::vector<DicArticle>& articles,
                                      const DicWriterOptions& options) {
  std::vector<KeyedArticle> keyed;
  keyed.reserve(articles.size());
  for (DicArticle& article : articles) {
    std::string key = SortKey(options.lcid, article.headword);
    // A zero inside a key would end it early in the block, so such articles are left out like
    // those with empty keys.
    if (key.empty() || key.find('\0') != std::string::npos) continue;
    std::string bytes = FromWide(options.codePage, article.text);
    std::erase(bytes, '\0');
    keyed.push_back({std::move(key), std::move(bytes)});
  }
  // Stable, so articles with equal keys stay in the order given, the order in which they are
  // merged. The bytes are compared unsigned, as DicFile searches them: 0xC3 comes after "z"
  // (0x7A), where a signed char would put it before.
  std::stable_sort(keyed.begin(), keyed.end(), [](const KeyedArticle& a, const KeyedArticle& b) {
    return std::lexicographical_compare(
        a.key.begin(), a.key.end(), b.key.begin(), b.key.end(),
        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
  });
  std::vector<KeyedArticle> merged;
  for (KeyedArticle& article : keyed) {
    // Sorting made equal keys neighbours, so comparing with the last one merged is enough. The LF
    // starts the added article on a new line.
    if (!merged.empty() && merged.back().key == article.key)
      merged.back().bytes.append("\n").append(article.bytes);
    else
      merged.push_back(std::move(article));
  }
  return merged;
}

bool Pack(PackedBlock& block, const std::vector<std::uint8_t>& raw) {
  block.unpacked = static_cast<std::uint32_t>(raw.size());
  // compressBound gives the largest size the stream can reach, so the buffer has room; compress2
  // then sets size to the length really used.
  uLongf size = compressBound(raw.size());
  block.data.resize(size);
  if (compress2(block.data.data(), &size, raw.data(), raw.size(), Z_BEST_COMPRESSION) != Z_OK)
    return false;
  // A stream no smaller than the bytes would read as bytes stored as they are.
  if (size >= raw.size())
    block.data = raw;
  else
    block.data.resize(size);
  return true;
}

}  // namespace

std::vector<std::uint8_t> MakeDictionary(std::vector<DicArticle> articles,
                                         const DicWriterOptions& options, std::string& error) {
  // Being listed is not enough: a code page for which FromWide turns "a" into nothing is refused
  // too, before any article is converted.
  if (!FindKnownCodePage(options.codePage) || FromWide(options.codePage, u"a").empty()) {
    error = "unknown code page " + std::to_string(options.codePage);
    return {};
  }
  // With 0 words per block the loop below would never advance.
  if (options.lcid == 0 || options.blockWords == 0) {
    error = "the locale and the words per block must not be 0";
    return {};
  }
  std::vector<KeyedArticle> merged = KeyAndMerge(articles, options);
  if (merged.empty()) {
    error = "no articles";
    return {};
  }
  std::vector<PackedBlock> blocks;
  for (std::size_t first = 0; first < merged.size(); first += options.blockWords) {
    // The last block takes what is left: 300 words at 128 per block make blocks of 128, 128 and
    // 44.
    const std::size_t last = std::min(merged.size(), first + options.blockWords);
    PackedBlock block;
    block.key = merged[first].key;
    std::vector<std::uint8_t> raw;
    for (std::size_t i = first; i < last; ++i) {
      const KeyedArticle& article = merged[i];
      raw.insert(raw.end(), article.key.begin(), article.key.end());
      raw.push_back(0);
      raw.insert(raw.end(), article.bytes.begin(), article.bytes.end());
      raw.push_back(0);
      // Lines are the LFs plus one, so "a\nb" counts 2 and an empty text 1.
      block.textLines +=
          1 + static_cast<std::uint32_t>(std::count(article.bytes.begin(), article.bytes.end(), '\n'));
    }
    block.words = static_cast<std::uint32_t>(last - first);
    // The size is tested before Pack narrows it to 32 bits, against the same limit the reader
    // accepts.
    if (raw.size() > DicFile::kMaxBlockSize || !Pack(block, raw)) {
      error = "a block is too large: use fewer words per block";
      return {};
    }
    blocks.push_back(std::move(block));
  }
  std::vector<std::uint8_t> out{'D', 'I', 'C', 'q'};
  const std::uint64_t dataSize = std::accumulate(
      blocks.begin(), blocks.end(), std::uint64_t{0},
      [](std::uint64_t sum, const PackedBlock& b) { return sum + b.data.size(); });
  // Summed in 64 bits so that it cannot wrap before the test; the index offset written below must
  // fit in 31 bits.
  if (20 + dataSize > 0x7FFFFFFF) {
    error = "the dictionary is too large";
    return {};
  }
  AppendLe32(out, options.lcid);
  AppendLe32(out, static_cast<std::uint32_t>(merged.size()));
  AppendLe32(out, static_cast<std::uint32_t>(options.codePage));
  // The index follows the header and the blocks: with 1000 bytes of blocks it starts at 1020.
  AppendLe32(out, static_cast<std::uint32_t>(20 + dataSize));
  for (const PackedBlock& block : blocks) out.insert(out.end(), block.data.begin(), block.data.end());
  AppendLe32(out, static_cast<std::uint32_t>(blocks.size()));
  for (const PackedBlock& block : blocks) {
    AppendLe32(out, block.unpacked);
    AppendLe32(out, static_cast<std::uint32_t>(block.data.size()));
    // The keys are written back to back with no separator, so these sizes are what divides them,
    // in block order.
    AppendLe32(out, static_cast<std::uint32_t>(block.key.size()));
    AppendLe32(out, block.words);
    AppendLe32(out, block.textLines);
  }
  for (const PackedBlock& block : blocks) out.insert(out.end(), block.key.begin(), block.key.end());
  return out;
}

}  // namespace tovin
