#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tovin {

// The Palm DOC compression: literal bytes, literal runs (0x01-0x08 and that many bytes), copy
// pairs (0x80-0xBF and a byte: 11 bits of distance back into the output, 3 bits of length - 3)
// and space pairs (0xC0-0xFF: a space and the byte & 0x7F).

// Decompresses input into out (cleared first), at most capacity bytes. Stops when the input or
// the capacity runs out, or at the first pair that cannot be followed: a copy reaching before
// the output's start or past the capacity, a pair or run cut off by the input's end.
void DecompressPalmDoc(std::span<const std::uint8_t> input, std::size_t capacity,
                       std::vector<std::uint8_t>& out);
// The same into the room of out: answers the bytes written, and in whole whether every code of
// the input was followed (false when the room ran out before the input did).
std::size_t DecompressPalmDoc(std::span<const std::uint8_t> input, std::span<std::uint8_t> out,
                              bool& whole);

// The length a record decompresses to, counted by the same reading without producing it (and
// without the distance and capacity checks); a run or pair cut off by the input's end ends the
// count.
std::size_t PalmDocLength(std::span<const std::uint8_t> input);

}  // namespace tovin
