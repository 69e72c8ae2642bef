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
};

struct ZipLayout {
  std::uint8_t host = 0;  // the high byte of "version made by" in every directory header
  std::string comment;
  bool zip64Locator = false;  // a 64-bit end locator before the end record
};

// The bytes of a ZIP archive holding the members in order: local headers and data, the central
// directory, the end record.
std::string BuildZip(const std::vector<ZipMember>& members, const ZipLayout& layout = {});

// Raw deflate of the bytes at the given level.
std::string Deflate(const std::string& bytes, int level = 6);

// Text of about n bytes that compresses like prose: words from a small list, lines of varying
// length, seeded so every run makes the same.
std::string ProseText(std::size_t n, unsigned seed = 1);

}  // namespace tovin::testing
