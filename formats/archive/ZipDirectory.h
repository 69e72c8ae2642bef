#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tovin {

// The end-of-central-directory record of an archive: where the directory lies in the file.
struct ZipEndRecord {
  std::uint64_t directoryOffset = 0;
  std::uint64_t directorySize = 0;
  // Where the directory must have ended: the end record, or the 64-bit end record.
  std::uint64_t directoryLimit = 0;
  // Where the 64-bit end record lies, when a locator before the end record names one: its
  // fields then replace those above (ReadZip64EndRecord).
  std::optional<std::uint64_t> zip64RecordOffset;
};

// One entry of the central directory as stored.
struct ZipDirectoryEntry {
  std::string name;  // the name's bytes, undecoded
  std::uint8_t host = 0;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t size = 0;
  std::uint64_t headerOffset = 0;  // of the entry's local header
};

inline constexpr std::uint16_t kZipFlagEncrypted = 0x0001;
inline constexpr std::uint16_t kZipFlagUtf8Name = 0x0800;
inline constexpr std::uint16_t kZipStored = 0;
inline constexpr std::uint16_t kZipDeflated = 8;

// The length of a local file header before its name.
inline constexpr std::uint32_t kZipLocalHeaderSize = 30;

// How many bytes at the end of an archive can hold the end record, with the 64-bit locator
// before it: the record, the longest comment and the locator.
inline constexpr std::uint32_t kZipEndSearch = 22 + 0xFFFF + 20;
// The length of the 64-bit end record without its extensible data.
inline constexpr std::uint32_t kZip64EndRecordSize = 56;
// The largest central directory read: some three million entries. A directory claiming more is
// taken for a hostile one rather than held in memory.
inline constexpr std::uint64_t kZipMostDirectory = 256u << 20;

// Finds the end record in the last bytes of an archive of fileSize bytes (tail ends where the
// file ends). Nothing when there is none, when the archive spans disks, when it needs 64-bit
// fields and has no locator of a 64-bit end record, or when the directory it names does not lie
// inside the file before the record.
std::optional<ZipEndRecord> FindZipEndRecord(std::span<const std::uint8_t> tail,
                                             std::uint64_t fileSize);

// Takes the directory's place from the 64-bit end record (its first kZip64EndRecordSize bytes)
// that end names; false when the record's signature is wrong, it spans disks, or the directory
// does not lie before the record.
bool ReadZip64EndRecord(std::span<const std::uint8_t> record, ZipEndRecord& end);

// The entries of a central directory, in their stored order. Sizes and offsets of all ones come
// from the entry's 64-bit extra field. Nothing when an entry is cut short, has a wrong
// signature, lacks a 64-bit value it needs, or names a local header that does not lie before
// the directory (directoryOffset).
std::optional<std::vector<ZipDirectoryEntry>> ParseZipDirectory(
    std::span<const std::uint8_t> directory, std::uint64_t directoryOffset);

// The offset of a member's data from its local header (the 30 fixed bytes), given where the
// header lies; nothing when the header's signature is wrong.
std::optional<std::uint64_t> ZipDataOffset(std::span<const std::uint8_t> localHeader,
                                           std::uint64_t headerOffset);

}  // namespace tovin
