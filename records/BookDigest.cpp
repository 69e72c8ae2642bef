/*
 * Digests a book by streaming its length, its head and its tail through XXH3. A file that opens
 * but reads short gives no digest, so partial data cannot pass for a book.
 */
#include "records/BookDigest.h"

#include <xxhash.h>

#include <cstdio>
#include <fstream>
#include <vector>

namespace tovin {

namespace {

// Files up to twice this length are hashed whole; another value would give longer files a
// different digest.
constexpr std::uint64_t kPart = 64 * 1024;

bool ReadAt(std::ifstream& in, std::uint64_t at, std::vector<char>& bytes) {
  in.seekg(static_cast<std::streamoff>(at));
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return in.gcount() == static_cast<std::streamsize>(bytes.size());
}

}  // namespace

std::optional<std::string> BookDigest(const std::filesystem::path& book) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(book, error)) return std::nullopt;
  std::uint64_t size = std::filesystem::file_size(book, error);
  if (error) return std::nullopt;
  std::ifstream in(book, std::ios::binary);
  if (!in) return std::nullopt;
  // The size first, then the head, then the tail where it does not overlap the head.
  std::vector<char> head(static_cast<std::size_t>(std::min(size, kPart)));
  // A 100 KB file has its last 36 KB here, from 64 KB on; a 200 KB file starts at 136 KB, leaving
  // 72 KB unread.
  std::vector<char> tail(
      static_cast<std::size_t>(size > kPart ? std::min(size - kPart, kPart) : 0));
  if (!ReadAt(in, 0, head) || !ReadAt(in, size - tail.size(), tail)) return std::nullopt;
  XXH3_state_t* state = XXH3_createState();
  if (!state) return std::nullopt;
  unsigned char sizeBytes[8];
  // Low byte first by shifting, so the digest does not depend on the machine's byte order.
  for (int k = 0; k < 8; ++k) sizeBytes[k] = static_cast<unsigned char>(size >> (8 * k));
  XXH3_128bits_reset(state);
  XXH3_128bits_update(state, sizeBytes, sizeof sizeBytes);
  XXH3_128bits_update(state, head.data(), head.size());
  XXH3_128bits_update(state, tail.data(), tail.size());
  XXH128_hash_t hash = XXH3_128bits_digest(state);
  XXH3_freeState(state);
  char hex[33];
  std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(hash.high64),
                static_cast<unsigned long long>(hash.low64));
  return std::string(hex);
}

}  // namespace tovin
