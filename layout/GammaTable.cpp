/*
 * Builds the 256-entry lookup that turns a gamma setting into output samples, as a power curve
 * whose exponent shrinks as gamma grows.
 */
#include "layout/GammaTable.h"

#include <algorithm>
#include <cmath>

namespace tovin {

GammaTable MakeGammaTable(std::int64_t gammaSetting) {
  const double gamma = std::clamp(static_cast<double>(gammaSetting) / 1000000.0, 1.0, 5.0);
  // At gamma 2.2 the exponent is just under 1, so results land at or slightly above v and the
  // truncation below gives v back.
  const double exponent = 1.0 / (0.45455 * gamma);
  GammaTable table{};
  for (int v = 0; v < 256; ++v) {
    const double mapped = 256.0 * std::pow(v / 256.0, exponent);
    table[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(std::min(mapped, 255.0));
  }
  return table;
}

}  // namespace tovin
