#include "formats/archive/ZipDirectory.h"

#include "platform/ByteReader.h"

namespace tovin {

namespace {

constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kEnd64LocatorSignature = 0x07064B50;
constexpr std::uint32_t kDirectorySignature = 0x02014B50;
constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kEnd64LocatorSize = 20;
constexpr std::size_t kDirectoryHeaderSize = 46;
// A size or offset of all ones says the true value lives in a 64-bit extra field.
constexpr std::uint32_t kNeeds64 = 0xFFFFFFFF;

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
    bool zip64 = end.directoryOffset == kNeeds64 || end.directorySize == kNeeds64 ||
                 (at >= kEnd64LocatorSize &&
                  ReadLe32(tail.data() + at - kEnd64LocatorSize) == kEnd64LocatorSignature);
    if (zip64 || disk != 0 || directoryDisk != 0 || entriesHere != entries) return std::nullopt;
    if (std::uint64_t{end.directoryOffset} + end.directorySize > recordOffset) return std::nullopt;
    return end;
  }
  return std::nullopt;
}

std::optional<std::vector<ZipDirectoryEntry>> ParseZipDirectory(
    std::span<const std::uint8_t> directory, std::uint32_t directoryOffset) {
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
    reader.Skip(std::size_t{extraLength} + commentLength);
    if (!reader.Ok()) return std::nullopt;
    if (entry.compressedSize == kNeeds64 || entry.size == kNeeds64 ||
        entry.headerOffset == kNeeds64)
      return std::nullopt;
    if (std::uint64_t{entry.headerOffset} + kZipLocalHeaderSize + nameLength > directoryOffset)
      return std::nullopt;
    entry.name.assign(name.begin(), name.end());
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::optional<std::uint64_t> ZipDataOffset(std::span<const std::uint8_t> localHeader,
                                           std::uint32_t headerOffset) {
  ByteReader header(localHeader);
  if (header.Le32() != kLocalSignature) return std::nullopt;
  header.Skip(22);
  std::uint16_t nameLength = header.Le16();
  std::uint16_t extraLength = header.Le16();
  if (!header.Ok()) return std::nullopt;
  return std::uint64_t{headerOffset} + kZipLocalHeaderSize + nameLength + extraLength;
}

}  // namespace tovin
