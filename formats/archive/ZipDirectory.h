#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tovin {

// The end-of-central-directory record of an archive: where the directory lies in the file.
struct ZipEndRecord {
  std::uint32_t directoryOffset = 0;
  std::uint32_t directorySize = 0;
};

// One entry of the central directory as stored.
struct ZipDirectoryEntry {
  std::string name;  // the name's bytes, undecoded
  std::uint8_t host = 0;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t compressedSize = 0;
  std::uint32_t size = 0;
  std::uint32_t headerOffset = 0;  // of the entry's local header
};

inline constexpr std::uint16_t kZipFlagEncrypted = 0x0001;
inline constexpr std::uint16_t kZipFlagUtf8Name = 0x0800;
inline constexpr std::uint16_t kZipStored = 0;
inline constexpr std::uint16_t kZipDeflated = 8;

// The length of a local file header before its name.
inline constexpr std::uint32_t kZipLocalHeaderSize = 30;

// How many bytes at the end of an archive can hold the end record: the record and the longest
// comment.
inline constexpr std::uint32_t kZipEndSearch = 22 + 0xFFFF;

// Finds the end record in the last bytes of an archive of fileSize bytes (tail ends where the
// file ends). Nothing when there is none, when the archive spans disks or needs 64-bit fields,
// or when the directory it names does not lie inside the file before the record.
std::optional<ZipEndRecord> FindZipEndRecord(std::span<const std::uint8_t> tail,
                                             std::uint64_t fileSize);

// The entries of a central directory, in their stored order. Nothing when an entry is cut short,
// has a wrong signature, needs 64-bit fields, or names a local header that does not lie before
// the directory (directoryOffset).
std::optional<std::vector<ZipDirectoryEntry>> ParseZipDirectory(
    std::span<const std::uint8_t> directory, std::uint32_t directoryOffset);

// The offset of a member's data from its local header (the 30 fixed bytes), given where the
// header lies; nothing when the header's signature is wrong.
std::optional<std::uint64_t> ZipDataOffset(std::span<const std::uint8_t> localHeader,
                                           std::uint32_t headerOffset);

}  // namespace tovin
