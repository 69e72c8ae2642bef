#pragma once

#include <cstddef>
#include <cstdint>

namespace tovin {

struct BuiltinByteTable;

// The first bytes of a text that detection looks at.
inline constexpr std::size_t kDetectionSample = 1024;

// How much a text looks like Russian prose under a byte table: the sum of the bigram weights of
// every pair of adjacent bytes that are both Russian letters in that table.
std::uint64_t BigramScore(const BuiltinByteTable& table, const char* bytes, std::size_t n);

// Whether the bytes are UTF-8 text: at least one multi-byte sequence, and nothing invalid
// except a sequence cut by the end of the bytes.
bool IsUtf8Sample(const char* bytes, std::size_t n);

}  // namespace tovin
