#include "formats/archive/ZipDirectory.h"

#include "platform/ByteReader.h"

namespace tovin {

namespace {

constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kEnd64LocatorSignature = 0x07064B50;
constexpr std::uint32_t kEnd64Signature = 0x06064B50;
constexpr std::uint32_t kDirectorySignature = 0x02014B50;
constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kEnd64LocatorSize = 20;
// A size or offset of all ones says the true value lives in a 64-bit field.
constexpr std::uint32_t kNeeds64 = 0xFFFFFFFF;
constexpr std::uint16_t kZip64ExtraId = 0x0001;

// Whether offset + size stays at or before limit, without overflowing.
bool EndsBy(std::uint64_t offset, std::uint64_t size, std::uint64_t limit) {
  return size <= limit && offset <= limit - size;
}

// Where the 64-bit end record lies, from the locator before the end record; nothing when the
// locator's record is on another disk or does not lie before the locator.
std::optional<std::uint64_t> Zip64RecordOffset(std::span<const std::uint8_t> locator,
                                               std::uint64_t locatorOffset) {
  ByteReader reader(locator);
  reader.Le32();  // the signature, already matched
  std::uint32_t recordDisk = reader.Le32();
  std::uint64_t recordOffset = reader.Le64();
  std::uint32_t disks = reader.Le32();
  if (!reader.Ok() || recordDisk != 0 || disks > 1) return std::nullopt;
  if (!EndsBy(recordOffset, kZip64EndRecordSize, locatorOffset)) return std::nullopt;
  return recordOffset;
}

// Replaces the all-ones fields of an entry by the values of its 64-bit extra field, which holds
// only those, in the order uncompressed size, compressed size, header offset. False when one is
// missing.
bool ReadZip64Extra(std::span<const std::uint8_t> extra, ZipDirectoryEntry& entry) {
  std::uint64_t* const fields[] = {&entry.size, &entry.compressedSize, &entry.headerOffset};
  bool needed = false;
  for (std::uint64_t* field : fields) needed = needed || *field == kNeeds64;
  if (!needed) return true;
  ByteReader reader(extra);
  while (reader.Remaining() >= 4) {
    std::uint16_t id = reader.Le16();
    std::span<const std::uint8_t> data = reader.Bytes(reader.Le16());
    if (id != kZip64ExtraId) continue;
    ByteReader values(data);
    for (std::uint64_t* field : fields)
      if (*field == kNeeds64) *field = values.Le64();
    return values.Ok();
  }
  return false;
}

}  // namespace

std::optional<ZipEndRecord> FindZipEndRecord(std::span<const std::uint8_t> tail,
                                             std::uint64_t fileSize) {
  if (tail.size() < kEndSize || tail.size() > fileSize) return std::nullopt;
  // The last signature whose comment reaches no further than the file is the record; a comment
  // may itself hold the signature's bytes, so searching from the end finds the true one first
  // only when the comment length agrees.
  for (std::size_t at = tail.size() - kEndSize + 1; at-- > 0;) {
    ByteReader record(tail.subspan(at));
    if (record.Le32() != kEndSignature) continue;
    std::uint16_t disk = record.Le16();
    std::uint16_t directoryDisk = record.Le16();
    std::uint16_t entriesHere = record.Le16();
    std::uint16_t entries = record.Le16();
    ZipEndRecord end;
    end.directorySize = record.Le32();
    end.directoryOffset = record.Le32();
    std::uint16_t commentLength = record.Le16();
    if (!record.Ok() || commentLength > record.Remaining()) continue;
    const std::uint64_t recordOffset = fileSize - (tail.size() - at);
    // Writers that stream, or that hold many or large members, put the true fields in a 64-bit
    // record named by a locator just before this one; some do so for every archive.
    if (at >= kEnd64LocatorSize &&
        ReadLe32(tail.data() + at - kEnd64LocatorSize) == kEnd64LocatorSignature) {
      end.zip64RecordOffset =
          Zip64RecordOffset(tail.subspan(at - kEnd64LocatorSize, kEnd64LocatorSize),
                            recordOffset - kEnd64LocatorSize);
      if (!end.zip64RecordOffset) return std::nullopt;
      end.directoryLimit = *end.zip64RecordOffset;
      return end;
    }
    bool needs64 = end.directoryOffset == kNeeds64 || end.directorySize == kNeeds64;
    if (needs64 || disk != 0 || directoryDisk != 0 || entriesHere != entries) return std::nullopt;
    if (!EndsBy(end.directoryOffset, end.directorySize, recordOffset)) return std::nullopt;
    end.directoryLimit = recordOffset;
    return end;
  }
  return std::nullopt;
}

bool ReadZip64EndRecord(std::span<const std::uint8_t> bytes, ZipEndRecord& end) {
  ByteReader record(bytes);
  if (record.Le32() != kEnd64Signature) return false;
  record.Skip(12);  // the record's size, the versions of the writer and of the reader
  std::uint32_t disk = record.Le32();
  std::uint32_t directoryDisk = record.Le32();
  std::uint64_t entriesHere = record.Le64();
  std::uint64_t entries = record.Le64();
  std::uint64_t directorySize = record.Le64();
  std::uint64_t directoryOffset = record.Le64();
  if (!record.Ok() || disk != 0 || directoryDisk != 0 || entriesHere != entries) return false;
  if (!EndsBy(directoryOffset, directorySize, end.directoryLimit)) return false;
  end.directorySize = directorySize;
  end.directoryOffset = directoryOffset;
  return true;
}

std::optional<std::vector<ZipDirectoryEntry>> ParseZipDirectory(
    std::span<const std::uint8_t> directory, std::uint64_t directoryOffset) {
  std::vector<ZipDirectoryEntry> entries;
  ByteReader reader(directory);
  while (reader.Remaining() > 0) {
    if (reader.Le32() != kDirectorySignature) return std::nullopt;
    ZipDirectoryEntry entry;
    reader.U8();  // the version of the writer
    entry.host = reader.U8();
    reader.Le16();  // the version needed
    entry.flags = reader.Le16();
    entry.method = reader.Le16();
    reader.Skip(8);  // time, date, CRC-32
    entry.compressedSize = reader.Le32();
    entry.size = reader.Le32();
    std::uint16_t nameLength = reader.Le16();
    std::uint16_t extraLength = reader.Le16();
    std::uint16_t commentLength = reader.Le16();
    reader.Skip(8);  // disk, internal and external attributes
    entry.headerOffset = reader.Le32();
    std::span<const std::uint8_t> name = reader.Bytes(nameLength);
    std::span<const std::uint8_t> extra = reader.Bytes(extraLength);
    reader.Skip(commentLength);
    if (!reader.Ok() || !ReadZip64Extra(extra, entry)) return std::nullopt;
    if (!EndsBy(entry.headerOffset, kZipLocalHeaderSize + nameLength, directoryOffset))
      return std::nullopt;
    entry.name.assign(name.begin(), name.end());
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::optional<std::uint64_t> ZipDataOffset(std::span<const std::uint8_t> localHeader,
                                           std::uint64_t headerOffset) {
  ByteReader header(localHeader);
  if (header.Le32() != kLocalSignature) return std::nullopt;
  header.Skip(22);
  std::uint16_t nameLength = header.Le16();
  std::uint16_t extraLength = header.Le16();
  if (!header.Ok()) return std::nullopt;
  return headerOffset + kZipLocalHeaderSize + nameLength + extraLength;
}

}  // namespace tovin
