#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tovin {

class BufferedFile;

// What a lookup found: the word's index and how it matched.
struct DicMatch {
  enum Kind : int { BeforeFirst = 0, Exact = 1, Nearest = 2 };
  bool found = false;
  std::uint32_t word = 0;
  int kind = BeforeFirst;
};

// An open dictionary file ("DICq"): the header and the block index stay in memory; the articles
// are read one block at a time into a buffer sized once for the largest block. Words are ordered
// and searched by their sort keys, compared as unsigned bytes, so no text is converted while
// searching. A block that cannot be read, inflated or walked fails the request that needed it.
// Opening and lookups throw only std::bad_alloc, when the index or the block buffer outgrows the
// memory left.
class DicFile {
 public:
  // The largest unpacked or stored block accepted; larger claims make the file invalid.
  static constexpr std::uint32_t kMaxBlockSize = 64u << 20;

  // Reads the header and the block index from the start of the file.
  explicit DicFile(std::unique_ptr<BufferedFile> file);
  ~DicFile();
  DicFile(const DicFile&) = delete;
  DicFile& operator=(const DicFile&) = delete;

  std::uint32_t WordCount() const { return words_; }
  // The article in wide text, empty when the index is out of range or its block fails.
  std::u16string ArticleText(std::uint32_t word);
  // The English ending rules first (English dictionaries, words under 64 characters), then the
  // nearest entry.
  DicMatch Lookup(std::u16string_view word);
  // Whether the header and the index were read correctly.
  bool IsValid() const { return valid_; }
  // The line of the article's first line; 0 when out of range.
  std::uint32_t FirstLine(std::uint32_t word);
  // The word whose article holds the line; 0 when out of range.
  std::uint32_t WordAtLine(std::uint32_t line);
  std::uint32_t LineCount() const { return lines_; }

  std::uint32_t Lcid() const { return lcid_; }
  int CodePageIndex() const { return codePage_; }
  BufferedFile& File() { return *file_; }

 private:
  struct Block {
    std::string key;
    std::uint32_t firstWord = 0;
    std::uint32_t words = 0;
    std::uint32_t unpacked = 0;
    std::uint32_t stored = 0;
    std::uint32_t offset = 0;
    std::uint32_t lines = 0;
    std::uint32_t firstLine = 0;
  };
  // One word of the held block: where its key and article lie in the buffer, and the article's
  // first line relative to the block.
  struct HeldWord {
    std::uint32_t key = 0;
    std::uint32_t keyLength = 0;
    std::uint32_t article = 0;
    std::uint32_t articleLength = 0;
    std::uint32_t line = 0;
  };

  bool ReadHeader();
  bool ReadIndex(std::uint32_t indexOffset);
  // Makes block k the held one; false when it cannot be read or does not add up.
  bool Hold(std::size_t k);
  bool Unpack(const Block& block);
  bool Walk(const Block& block);
  std::size_t BlockOfWord(std::uint32_t word) const;
  std::string_view HeldKey(std::uint32_t word) const;
  // The word whose key equals the key, or none; nearest also gives the nearest entry.
  DicMatch Search(const std::string& key, bool nearest);
  DicMatch Nearest(const std::string& key, std::uint32_t before);
  DicMatch LookupExact(std::u16string_view word);

  std::unique_ptr<BufferedFile> file_;
  bool valid_ = false;
  std::uint32_t lcid_ = 0;
  std::uint32_t words_ = 0;
  int codePage_ = 0;
  std::uint32_t lines_ = 0;
  std::vector<Block> blocks_;
  std::vector<std::uint8_t> buffer_;
  std::vector<std::uint8_t> packed_;
  std::vector<HeldWord> held_;
  std::size_t heldBlock_ = SIZE_MAX;
};

}  // namespace tovin
