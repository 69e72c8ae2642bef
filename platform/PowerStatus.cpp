/*
 * Reduces the kernel's power supply folder to one number for the battery item. Each entry's type
 * file decides what is read next: online for a mains supply, capacity for a battery. A missing
 * folder or file counts as no information, not as an error.
 */
#include "platform/PowerStatus.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace tovin {

namespace {

std::string ReadWord(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string word;
  in >> word;
  return word;
}

// Accepts one to four digits only, so std::stoi can't throw or overflow; "-5", "12345" and an
// empty file give the fallback.
int ReadNumber(const std::filesystem::path& file, int fallback) {
  std::string word = ReadWord(file);
  if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos || word.size() > 4)
    return fallback;
  return std::stoi(word);
}

}  // namespace

int ReadBatteryStatus(const std::filesystem::path& root) {
  std::error_code error;
  std::vector<std::filesystem::path> supplies;
  for (const auto& entry : std::filesystem::directory_iterator(root, error))
    supplies.push_back(entry.path());
  // Enumeration order is arbitrary; sort so BAT0 wins over BAT1 every time.
  std::sort(supplies.begin(), supplies.end());
  int battery = kBatteryUnknown;
  for (const auto& supply : supplies) {
    std::string type = ReadWord(supply / "type");
    if (type == "Mains" && ReadNumber(supply / "online", 0) == 1) return kBatteryOnMains;
    // The loop goes on after a battery is found, as a mains supply sorted later still wins.
    if (type == "Battery" && battery == kBatteryUnknown) {
      int capacity = ReadNumber(supply / "capacity", kBatteryUnknown);
      if (capacity >= 0 && capacity <= 100) battery = capacity;
    }
  }
  return battery;
}

}  // namespace tovin
