#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Arena.h"
#include "core/Attr.h"
#include "core/SegmentedArray.h"
#include "core/TableCell.h"
#include "formats/markup/StringPool.h"

namespace tovin {

// A stretch of character data, a spacing mark or an inline picture of a FictionBook paragraph
// (or a piece of a binary's base64 text).
struct TextRun {
  // File text: the byte offset. Pooled text: the index in `pooled`. Inline text: up to two
  // units. Inline picture: the index of its name in `pictureNames`.
  std::uint32_t where;
  // Units for pooled and inline text, bytes for text in the file, 1 for a picture.
  std::uint32_t length;
  std::uint32_t bits;  // the Attr in bits 0-23 and the Run* bits

  static constexpr std::uint32_t kAttrBits = 0x00FFFFFF;
  static constexpr std::uint32_t kRaw = 1u << 24;  // the bytes were a CDATA section
  static constexpr std::uint32_t kSpaceBefore = 1u << 25;
  static constexpr std::uint32_t kPooled = 1u << 26;
  static constexpr std::uint32_t kInline = 1u << 27;
  static constexpr std::uint32_t kSpaceAfter = 1u << 28;
  static constexpr std::uint32_t kPicture = 1u << 31;

  bool InFile() const { return (bits & (kPooled | kInline | kPicture)) == 0; }
  tovin::Attr Attr() const { return bits & kAttrBits; }
};

// One paragraph: its characters before it within its body, what it holds and its look. Most
// paragraphs of a book are one stretch of the file's text: such a paragraph holds that byte range
// itself, its run's attributes in its look, and takes no run. Others hold their first run and run
// count (at most 1023); their links are found in `links` by the paragraph's index. A picture
// paragraph holds the index of its picture's name. Twelve bytes, as the paragraphs of a long book
// are its largest index.
struct ParagraphEntry {
  enum Kind : std::uint32_t { Empty, FileText, Runs, Picture };

  std::int32_t before;  // characters before it within its body
  // FileText: the byte offset; Runs: the first run; Picture: the index of its name.
  std::uint32_t where;
  std::uint32_t bits;  // the look in bits 0-15, the kind in 16-17, bytes or runs in 18-31

  static constexpr int kMaxCount = 1023;
  static constexpr std::uint32_t kMaxFileBytes = (1u << 14) - 1;
  static constexpr std::uint32_t kMaxLook = 0xFFFF;

  static std::uint32_t Bits(std::uint32_t look, Kind kind, std::uint32_t count) {
    return look | static_cast<std::uint32_t>(kind) << 16 | count << 18;
  }
  int Look() const { return static_cast<int>(bits & 0xFFFF); }
  Kind What() const { return static_cast<Kind>((bits >> 16) & 3); }
  // Bytes of FileText, runs of Runs.
  std::uint32_t Count() const { return bits >> 18; }
};

// How paragraphs look, shared by all that look alike: the indents (first line in bits 20-29, left
// in 10-19, right in 0-9), the Paragraph flags and, for a paragraph of file text, the bits of its
// run, where a page begins before it, the space above it and whether it keeps with the next.
// Look 0 is that of an empty paragraph.
struct ParagraphLook {
  std::uint32_t indents;
  std::uint32_t runBits;
  std::uint8_t flags;
  std::uint8_t breakBefore = 0;
  std::uint16_t spaceBefore = 0;  // 1/25 inch
  bool keepWithNext = false;
};

struct LinkRecord {
  std::int32_t paragraph;  // the entry it is in
  std::int32_t start;      // first covered character in its paragraph
  std::int32_t length;     // characters covered
  const char16_t* target;
  bool note;  // the link says it leads to a note
};

struct BinaryRecord {
  const char16_t* id;
  const char16_t* contentType;
  std::int32_t runCount;
  std::int32_t firstRun;
};

// A table laid out as a grid: its paragraphs (entries over all bodies), its rows in `tableRows`
// and, for each of its paragraphs, the cell it is in, in `tableCells`.
struct TableRecord {
  std::int32_t firstEntry;
  std::int32_t entryCount;
  std::int32_t firstRow;
  std::int32_t rowCount;
  std::int32_t firstCell;
  std::uint16_t columns;
  std::uint16_t headerRows;
  std::uint8_t border;
  std::uint8_t padding;
  bool separate;
  std::uint8_t spacingAcross;
  std::uint8_t spacingDown;
  CellWidth width;
  std::uint16_t leftIndent;  // 1/25 inch
  std::uint16_t rightIndent;
};

struct TableRowRecord {
  std::int32_t firstEntry;
  std::int32_t bandStart;  // the row's number in its table when no cell above reaches into it
};

struct TableCellRecord {
  std::int32_t row;
  std::uint16_t column;
  std::uint16_t columnSpan;
  std::uint16_t rowSpan;
  std::uint8_t flags;
  CellWidth width;
  CellPadding padding;
  CellLines lines;
};

struct BodyRange {
  int first = 0;
  int count = 0;
  std::u16string name;
};

// Everything a FictionBook file keeps after parsing; the arrays live in the reader's arena.
struct MarkupTables {
  explicit MarkupTables(Arena& arena)
      : runs(arena),
        paragraphs(arena),
        links(arena),
        binaries(arena),
        pooled(arena),
        pictureNames(arena),
        pictureWords(arena),
        tables(arena),
        tableRows(arena),
        tableCells(arena),
        pool(arena) {}

  SegmentedArray<TextRun> runs;
  SegmentedArray<ParagraphEntry> paragraphs;
  SegmentedArray<LinkRecord> links;
  SegmentedArray<BinaryRecord> binaries;
  SegmentedArray<const char16_t*> pooled;
  SegmentedArray<const char16_t*> pictureNames;
  // Beside each picture name, its words for who cannot see it; null when the book gives none.
  SegmentedArray<const char16_t*> pictureWords;
  SegmentedArray<TableRecord> tables;
  SegmentedArray<TableRowRecord> tableRows;
  SegmentedArray<TableCellRecord> tableCells;
  StringPool pool;
  std::vector<ParagraphLook> looks{ParagraphLook{0, 0, 0}};
  std::vector<BodyRange> bodies;
  std::unordered_map<std::u16string, int> anchors;    // id -> paragraph over all bodies
  std::unordered_map<std::u16string, int> binaryIds;  // id -> binary record
};

}  // namespace tovin
