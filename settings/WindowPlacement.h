#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/Geometry.h"

namespace tovin {

// The window-placement record kept in "WindowPos": 44 bytes, little-endian 32-bit fields in the
// order length, flags, show state, minimised point, maximised point, normal rectangle.
struct WindowPlacement {
  static constexpr std::size_t kSize = 44;
  static constexpr std::uint32_t kShowNormal = 1;
  static constexpr std::uint32_t kShowMinimized = 2;
  static constexpr std::uint32_t kShowMaximized = 3;

  std::uint32_t length = kSize;
  std::uint32_t flags = 0;
  std::uint32_t showState = kShowNormal;
  std::int32_t minX = -1, minY = -1;
  std::int32_t maxX = -1, maxY = -1;
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom excluded

  std::array<std::uint8_t, kSize> Encode() const;
  // Only a record of exactly 44 bytes is a placement.
  static std::optional<WindowPlacement> Decode(std::span<const std::uint8_t> bytes);
};

// The window rectangle moved, and cut down where it is larger, so that it lies inside area (the
// screen's part that panels leave free): a window past the screen's edge hides its tool bar and
// its corners, which a window of 800 x 600 does on a small screen at a scale of 2.
Rect KeepInside(const Rect& window, const Rect& area);

}  // namespace tovin
