/*
 * Converts the window placement to and from its stored bytes, and fits a window rectangle into an
 * area. Encode and Decode share one field order, which has to change in both together.
 */
#include "settings/WindowPlacement.h"

#include <algorithm>

#include "platform/LittleEndian.h"

namespace tovin {

std::array<std::uint8_t, WindowPlacement::kSize> WindowPlacement::Encode() const {
  std::array<std::uint8_t, kSize> bytes{};
  // Eleven fields of four bytes fill the 44 exactly; field i starts at byte 4 * i, so left, field
  // 7, is at 28.
  const std::uint32_t fields[] = {length,
                                  flags,
                                  showState,
                                  static_cast<std::uint32_t>(minX),
                                  static_cast<std::uint32_t>(minY),
                                  static_cast<std::uint32_t>(maxX),
                                  static_cast<std::uint32_t>(maxY),
                                  static_cast<std::uint32_t>(left),
                                  static_cast<std::uint32_t>(top),
                                  static_cast<std::uint32_t>(right),
                                  static_cast<std::uint32_t>(bottom)};
  for (std::size_t i = 0; i < std::size(fields); ++i) WriteLe32(bytes.data() + 4 * i, fields[i]);
  return bytes;
}

std::optional<WindowPlacement> WindowPlacement::Decode(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != kSize) return std::nullopt;
  const std::uint8_t* at = bytes.data();
  auto field = [&](int i) { return ReadLe32(at + 4 * i); };
  // Restores the sign: a minX of -1 is stored as 0xFFFFFFFF and reads back as -1.
  auto signedField = [&](int i) { return static_cast<std::int32_t>(field(i)); };
  return WindowPlacement{field(0),       field(1),       field(2),       signedField(3),
                         signedField(4), signedField(5), signedField(6), signedField(7),
                         signedField(8), signedField(9), signedField(10)};
}

Rect KeepInside(const Rect& window, const Rect& area) {
  if (area.IsEmpty()) return window;
  // Size is settled before position, so that area.right - width is never below area.left and the
  // next clamps have valid limits. An 800 x 600 window at (700, 100) in a 1024 x 600 area at the
  // origin moves to (224, 0).
  const int width = std::clamp(window.Width(), 1, area.Width());
  const int height = std::clamp(window.Height(), 1, area.Height());
  const int left = std::clamp(window.left, area.left, area.right - width);
  const int top = std::clamp(window.top, area.top, area.bottom - height);
  return {left, top, left + width, top + height};
}

}  // namespace tovin
