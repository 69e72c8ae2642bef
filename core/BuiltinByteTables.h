#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/CodePages.h"

namespace tovin {

// The byte tables the reader carries itself, for the code pages encoding detection tells apart.
struct BuiltinByteTable {
  int number;
  // The published mapping, with every byte the code page leaves undefined mapped to U+00A0.
  ByteToWide wide;
  // The Russian letter of each byte in either case: 1 for а ... 32 for я (ё counts as е, 6);
  // 0 for every other byte. All 0 in the 1252 table.
  std::array<std::uint8_t, 256> letterClass;
};

// 1251, 20866 (KOI8-R), 866, 28595 (ISO 8859-5), 1252, in this order: detection prefers the
// earlier one on a tie.
std::span<const BuiltinByteTable> BuiltinByteTables();

}  // namespace tovin
