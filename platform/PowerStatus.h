#pragma once

#include <filesystem>

namespace tovin {

// The value the progress bar shows for the battery item.
inline constexpr int kBatteryOnMains = 101;
inline constexpr int kBatteryUnknown = -1;

// The battery state from the kernel's power supply folder: kBatteryOnMains when a mains supply is
// online, else the capacity (0..100) of the first battery that reports one, else kBatteryUnknown.
int ReadBatteryStatus(const std::filesystem::path& root = "/sys/class/power_supply");

}  // namespace tovin
