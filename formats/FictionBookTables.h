#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Arena.h"
#include "core/SegmentedArray.h"
#include "formats/StringPool.h"

namespace tovin {

// A stretch of character data, a spacing mark or an inline picture of a FictionBook paragraph
// (or a piece of a binary's base64 text).
struct TextRun {
  // File text: the byte offset. Pooled text: the index in `pooled`. Inline text: up to two
  // units. Inline picture: the index of its name in `pictureNames`.
  std::uint32_t where;
  // Units for pooled and inline text, bytes for text in the file, 1 for a picture.
  std::uint32_t length;
  std::uint32_t bits;  // the Attr in bits 0-15 and the Run* bits

  static constexpr std::uint32_t kRaw = 1u << 24;        // the bytes were a CDATA section
  static constexpr std::uint32_t kSpaceBefore = 1u << 25;
  static constexpr std::uint32_t kPooled = 1u << 26;
  static constexpr std::uint32_t kInline = 1u << 27;
  static constexpr std::uint32_t kSpaceAfter = 1u << 28;
  static constexpr std::uint32_t kPicture = 1u << 31;

  bool InFile() const { return (bits & (kPooled | kInline | kPicture)) == 0; }
  std::uint16_t Attr() const { return static_cast<std::uint16_t>(bits); }
};

// One paragraph: its runs and links, its characters before it within its body, the indents and
// flags. A picture paragraph holds the index of its picture's name instead of runs. The first run
// and first link take whole words, so books of more than four million runs keep their places;
// the two counts (at most 1023 each) share the flags word.
struct ParagraphEntry {
  std::uint32_t firstRun;  // or, for a picture paragraph, the index of its name
  std::int32_t before;     // characters before it within its body
  std::uint32_t firstLink;
  std::uint32_t indents;  // first line in bits 20-29, left in 10-19, right in 0-9
  std::uint32_t flags;    // Paragraph flags in bits 0-7, run count in 8-17, link count in 18-27

  static constexpr std::uint32_t kPicture = 1u << 31;
  static constexpr int kMaxCount = 1023;

  static std::uint32_t Counts(int runs, int links) {
    return static_cast<std::uint32_t>(runs) << 8 | static_cast<std::uint32_t>(links) << 18;
  }
  int RunCount() const { return static_cast<int>((flags >> 8) & 1023); }
  int LinkCount() const { return static_cast<int>((flags >> 18) & 1023); }
  bool IsPicture() const { return (flags & kPicture) != 0; }
  std::uint8_t ParagraphFlags() const { return static_cast<std::uint8_t>(flags); }
};

struct LinkRecord {
  std::int32_t start;   // first covered character in its paragraph
  std::int32_t length;  // characters covered
  const char16_t* target;
};

struct BinaryRecord {
  const char16_t* id;
  const char16_t* contentType;
  std::int32_t runCount;
  std::int32_t firstRun;
};

struct BodyRange {
  int first = 0;
  int count = 0;
  std::u16string name;
};

// Everything a FictionBook file keeps after parsing; the arrays live in the reader's arena.
struct FictionBookTables {
  explicit FictionBookTables(Arena& arena)
      : runs(arena), paragraphs(arena), links(arena), binaries(arena), pooled(arena),
        pictureNames(arena), pool(arena) {}

  SegmentedArray<TextRun> runs;
  SegmentedArray<ParagraphEntry> paragraphs;
  SegmentedArray<LinkRecord> links;
  SegmentedArray<BinaryRecord> binaries;
  SegmentedArray<const char16_t*> pooled;
  SegmentedArray<const char16_t*> pictureNames;
  StringPool pool;
  std::vector<BodyRange> bodies;
  std::unordered_map<std::u16string, int> anchors;   // id -> paragraph over all bodies
  std::unordered_map<std::u16string, int> binaryIds;  // id -> binary record
};

}  // namespace tovin
