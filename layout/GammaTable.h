#pragma once

#include <array>
#include <cstdint>

namespace tovin {

// Maps decoded sample values to the display: the "Gamma" setting is the display gamma times
// 1,000,000. At 2.2 (the default) the table is the identity; a smaller gamma darkens, a larger
// one brightens.
using GammaTable = std::array<std::uint8_t, 256>;

GammaTable MakeGammaTable(std::int64_t gammaSetting);

}  // namespace tovin
