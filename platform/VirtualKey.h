#pragma once

#include <cstdint>

namespace tovin {

// Key codes are the Windows virtual-key numbers everywhere: bindings, stored values and key names
// keep them, and platform/qt translates the toolkit's key events into them.
namespace vk {
inline constexpr std::uint32_t Backspace = 8;
inline constexpr std::uint32_t Tab = 9;
inline constexpr std::uint32_t Enter = 13;
inline constexpr std::uint32_t Shift = 16;
inline constexpr std::uint32_t Control = 17;
inline constexpr std::uint32_t Alt = 18;
inline constexpr std::uint32_t Pause = 19;
inline constexpr std::uint32_t Escape = 27;
inline constexpr std::uint32_t Space = 32;
inline constexpr std::uint32_t PageUp = 33;
inline constexpr std::uint32_t PageDown = 34;
inline constexpr std::uint32_t End = 35;
inline constexpr std::uint32_t Home = 36;
inline constexpr std::uint32_t Left = 37;
inline constexpr std::uint32_t Up = 38;
inline constexpr std::uint32_t Right = 39;
inline constexpr std::uint32_t Down = 40;
inline constexpr std::uint32_t Insert = 45;
inline constexpr std::uint32_t Delete = 46;
inline constexpr std::uint32_t Digit0 = 48;   // '0' to '9' are 48 to 57
inline constexpr std::uint32_t LetterA = 65;  // 'A' to 'Z' are 65 to 90
inline constexpr std::uint32_t LeftWindows = 91;
inline constexpr std::uint32_t RightWindows = 92;
inline constexpr std::uint32_t Numpad0 = 96;  // keypad digits are 96 to 105
inline constexpr std::uint32_t F1 = 112;      // F1 to F24 are 112 to 135
inline constexpr std::uint32_t F3 = 114;
inline constexpr std::uint32_t F10 = 121;
inline constexpr std::uint32_t F11 = 122;
inline constexpr std::uint32_t F12 = 123;
inline constexpr std::uint32_t F24 = 135;
inline constexpr std::uint32_t Action = 134;     // the Action key of handheld devices (F23)
inline constexpr std::uint32_t LeftShift = 160;  // 160 to 165: left and right Shift, Control, Alt
inline constexpr std::uint32_t RightAlt = 165;
inline constexpr std::uint32_t FirstApplication = 192;  // application buttons 192 to 207
inline constexpr std::uint32_t LastApplication = 207;
}  // namespace vk

}  // namespace tovin
