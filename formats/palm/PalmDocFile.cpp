/*
 * Recognises Palm DOC books and builds their piece table. IsPalmDoc and Build share ReadHeader, so
 * both apply the same header checks. Build then checks the record offsets and adds one piece per
 * text record; a compressed record is decoded once here just to count its length, and again by
 * Unpack when its text is read. When Build fails, the constructor refuses the book, while a book
 * with no text records opens empty.
 */
#include "formats/palm/PalmDocFile.h"

#include <cstring>
#include <optional>

#include "formats/palm/PalmDocCompression.h"
#include "platform/ByteReader.h"

namespace tovin {

namespace {

constexpr std::uint32_t kDatabaseHeaderLength = 78;
constexpr std::uint32_t kRecordListOffset = 78;
constexpr std::uint32_t kRecordEntryLength = 8;
constexpr std::uint32_t kDocHeaderLength = 16;

constexpr std::uint16_t kUncompressed = 1;
constexpr std::uint16_t kCompressed = 2;
// Accepted and read exactly like kUncompressed, since only kCompressed sets compressed_.
constexpr std::uint16_t kUncompressedToo = 257;

struct PalmDocHeader {
  std::uint16_t databaseRecords;
  std::uint16_t compression;
  std::uint16_t textRecords;
  std::uint16_t maxRecordSize;
};

// The database and Palm DOC headers through read(offset, n), which gives up to n bytes.
template <typename Read>
std::optional<PalmDocHeader> ReadHeader(Read read) {
  // The four extra bytes are the first record's offset; the steps below use up all 82 (60 + 4 + 4
  // + 8 + 2 + 4).
  std::vector<std::uint8_t> head = read(0, kDatabaseHeaderLength + 4);
  ByteReader database(head);
  database.Skip(60);
  std::span<const std::uint8_t> type = database.Bytes(4);
  std::span<const std::uint8_t> creator = database.Bytes(4);
  database.Skip(8);
  PalmDocHeader header{};
  header.databaseRecords = database.Be16();
  const std::uint32_t firstRecord = database.Be32();
  // Failed is tested first, so a head that is too short never reaches the comparisons.
  if (database.Failed() || std::memcmp(type.data(), "TEXt", 4) != 0 ||
      std::memcmp(creator.data(), "REAd", 4) != 0)
    return std::nullopt;
  std::vector<std::uint8_t> record0 = read(firstRecord, kDocHeaderLength);
  ByteReader doc(record0);
  header.compression = doc.Be16();
  doc.Skip(2 + 4);
  header.textRecords = doc.Be16();
  header.maxRecordSize = doc.Be16();
  // Walks over the rest of the 16 bytes (2 + 6 + 2 + 2 + 4), so that a header cut short is
  // noticed.
  doc.Skip(4);
  if (doc.Failed()) return std::nullopt;
  const std::uint16_t c = header.compression;
  // An unknown compression is let through when there are no text records, as nothing would need
  // decoding.
  if (c != kUncompressed && c != kCompressed && c != kUncompressedToo && header.textRecords != 0)
    return std::nullopt;
  return header;
}

}  // namespace

bool IsPalmDoc(FileSource& source) {
  bool accepted = ReadHeader([&source](std::uint32_t offset, std::size_t n) {
                    return ReadSourceAt(source, offset, n);
                  }).has_value();
  // The header reads moved the source; rewinding lets the next test or reader begin at the start.
  source.Seek(0);
  return accepted;
}

PalmDocFile::PalmDocFile(std::unique_ptr<FileSource> packed) : PackedSource(std::move(packed)) {
  if (!Build()) Refuse(u"Invalid or unsupported PDB file");
}

bool PalmDocFile::Build() {
  std::optional<PalmDocHeader> header =
      ReadHeader([this](std::uint32_t offset, std::size_t n) { return PackedAt(offset, n); });
  if (!header) return false;
  compressed_ = header->compression == kCompressed;
  maxRecordSize_ = header->maxRecordSize;
  const std::uint32_t n = header->textRecords;
  if (n == 0) return true;

  // Entries 1..n, and the next one when the database has more records: it ends the last.
  const bool followed = header->databaseRecords > n + 1;
  const std::uint32_t entries = n + (followed ? 1 : 0);
  // Skips entry 0, which belongs to the header record.
  std::vector<std::uint8_t> list =
      PackedAt(kRecordListOffset + kRecordEntryLength, entries * kRecordEntryLength);
  ByteReader reader(list);
  // Holds n + 1 offsets either way, so record i always ends at offsets[i + 1]. For n = 3, a
  // database of 5 records supplies four entries; one of 4 supplies three, and the file size fills
  // the last place.
  std::vector<std::uint32_t> offsets(entries + (followed ? 0 : 1));
  for (std::uint32_t i = 0; i < entries; ++i) {
    offsets[i] = reader.Be32();
    reader.Skip(4);
  }
  if (reader.Failed()) return false;
  const std::uint64_t fileSize = PackedSize();
  if (!followed)
    offsets[n] = static_cast<std::uint32_t>(std::min<std::uint64_t>(fileSize, UINT32_MAX));

  std::vector<std::uint8_t> record;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t start = offsets[i];
    const std::uint32_t end = offsets[i + 1];
    // The order test comes first so that end - start cannot wrap. Equal offsets pass and make an
    // empty piece.
    if (end < start || end - start > maxRecordSize_ || end > fileSize) return false;
    const std::uint32_t stored = end - start;
    std::size_t length = stored;
    if (compressed_) {
      record = PackedAt(start, stored);
      if (record.size() != stored) return false;
      // The unpacked length must be known now because it fixes where the next piece starts. The
      // stored bytes 0x61 0x80 0x08 count as 4: one literal, then a pair of length 3.
      length = PalmDocLength(record);
      if (length > maxRecordSize_) return false;
    }
    // Text past the largest source is not presented.
    if (!AddPiece(static_cast<std::uint32_t>(length), start, stored)) break;
  }
  // Also reached when AddPiece stopped the loop, so an oversized book opens with the text that
  // fitted.
  return true;
}

// May give less than the counted length, because counting does not check copy distances; PieceText
// fills the gap with spaces.
void PalmDocFile::Unpack(std::span<const std::uint8_t> stored, std::vector<std::uint8_t>& text) {
  if (compressed_)
    DecompressPalmDoc(stored, maxRecordSize_, text);
  else
    text.assign(stored.begin(), stored.end());
}

std::u16string PalmDocFile::Describe() {
  // Ratio adds the closing bracket. A compressed book without text is described as not packed.
  return compressed_ && Size() > 0 ? Ratio(u"PDB, packed (") : u"PDB, not packed";
}

}  // namespace tovin
