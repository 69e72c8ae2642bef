#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tovin::testing {

// One entry of an archive made in a test.
struct ZipMember {
  std::string name;  // the stored bytes of the name
  std::string data;  // the uncompressed bytes
  bool deflate = true;
  std::uint16_t flags = 0;
  // Sizes and CRC after the data (flag bit 3): the local header holds zeros.
  bool dataDescriptor = false;
  std::optional<std::uint16_t> method;       // stored instead of 0 or 8
  std::optional<std::uint32_t> claimedSize;  // stored instead of the true uncompressed size
  std::optional<std::uint32_t> claimedCompressedSize;
  std::optional<std::uint32_t> crc;           // stored instead of the true CRC-32
  std::optional<std::uint32_t> headerOffset;  // stored in the directory instead of the true one
  // Stored data of this many zero bytes after data, which WriteZip leaves a hole in the file.
  std::uint64_t zeros = 0;
};

struct ZipLayout {
  std::uint8_t host = 0;  // the high byte of "version made by" in every directory header
  std::string comment;
  bool zip64Locator = false;  // a 64-bit end locator, naming no record, before the end record
  // 64-bit records as writers make them for large archives, and some for every archive: each
  // entry's sizes and header offset all ones with the true values in a 64-bit extra field, a
  // 64-bit end record with its locator, and an end record whose fields are all ones.
  bool zip64 = false;
  // Where the archive begins in its file; WriteZip leaves the bytes before it a hole.
  std::uint64_t base = 0;
};

// The bytes of a ZIP archive holding the members in order: local headers and data, the central
// directory, the end record. The layout's base and the members' zeros must be 0.
std::string BuildZip(const std::vector<ZipMember>& members, const ZipLayout& layout = {});
// The same archive written to a file, its base and zeros left holes, so an archive of many
// gigabytes takes little room.
void WriteZip(const std::string& path, const std::vector<ZipMember>& members,
              const ZipLayout& layout = {});

// Raw deflate of the bytes at the given level.
std::string Deflate(const std::string& bytes, int level = 6);

// Text of about n bytes that compresses like prose: words from a small list, lines of varying
// length, seeded so every run makes the same.
std::string ProseText(std::size_t n, unsigned seed = 1);

}  // namespace tovin::testing
