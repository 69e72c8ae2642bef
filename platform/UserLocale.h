#pragma once

#include <cstdint>
#include <string>

namespace tovin {

// The user's locale as the environment gives it (LC_ALL, then LC_CTYPE, then LANG; "C", "POSIX"
// and unset mean en_US), read once.
struct UserLocale {
  std::string name;    // ICU locale id, "ru_RU"
  std::uint32_t lcid;  // its Windows locale number, 0x0419
  int ansiCodePage;    // 1251 for Russian, Ukrainian, Belarusian, Bulgarian and
                       // Serbian Cyrillic locales, else 1252
  int oemCodePage;     // 866 for those locales, else 437

  static const UserLocale& Default();
  // The locale of a locale text in the environment's form ("uk_UA.UTF-8", "sr_RS@latin").
  static UserLocale FromEnvironmentName(const std::string& value);
};

}  // namespace tovin
