/*
 * Turns the environment's locale text into an ICU locale id, a Windows locale number and a pair of
 * code pages. The text is split into language, territory and script, gaps are filled with
 * defaults, and the id is rebuilt from the parts before ICU is asked for its number. The
 * process-wide locale is computed on first use and kept, so later changes to the environment do
 * not reach it.
 */
#include "platform/UserLocale.h"

#include <unicode/uloc.h>

#include <cstdlib>

namespace tovin {
namespace {

constexpr std::uint32_t kEnglishUs = 0x0409;

std::string EnvironmentLocale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    // A variable set to an empty text counts as unset, so the search goes on to the next one.
    if (value && *value) return value;
  }
  return {};
}

// The language, territory and script of a locale text: "ru", "RU", "" for "ru_RU.UTF-8";
// "sr", "RS", "Latn" for "sr_RS@latin".
struct LocaleParts {
  std::string language;
  std::string territory;
  std::string script;
};

LocaleParts Split(const std::string& value) {
  std::string base = value.substr(0, value.find_first_of(".@"));
  std::string modifier;
  if (auto at = value.find('@'); at != std::string::npos) modifier = value.substr(at + 1);
  LocaleParts parts;
  auto underscore = base.find_first_of("_-");
  parts.language = base.substr(0, underscore);
  if (underscore != std::string::npos) parts.territory = base.substr(underscore + 1);
  if (modifier == "latin") parts.script = "Latn";
  if (modifier == "cyrillic") parts.script = "Cyrl";
  return parts;
}

bool UsesCyrillicCodePages(const std::string& language, const std::string& script) {
  if (language == "ru" || language == "uk" || language == "be" || language == "bg") return true;
  return language == "sr" && script == "Cyrl";
}

}  // namespace

UserLocale UserLocale::FromEnvironmentName(const std::string& value) {
  LocaleParts parts = Split(value);
  if (parts.language.empty() || parts.language == "C" || parts.language == "POSIX") {
    parts = {"en", "US", ""};
  }
  // Serbian is written in Cyrillic unless the locale says Latin.
  if (parts.language == "sr" && parts.script.empty()) parts.script = "Cyrl";
  std::string locale = parts.language;
  // ICU wants the script between language and territory: "sr_RS@latin" becomes "sr_Latn_RS".
  if (!parts.script.empty()) locale += "_" + parts.script;
  if (!parts.territory.empty()) locale += "_" + parts.territory;
  std::uint32_t lcid = uloc_getLCID(locale.c_str());
  // ICU answers 0 when it has no number for the locale.
  if (lcid == 0) lcid = kEnglishUs;
  bool cyrillic = UsesCyrillicCodePages(parts.language, parts.script);
  return {locale, lcid, cyrillic ? 1251 : 1252, cyrillic ? 866 : 437};
}

const UserLocale& UserLocale::Default() {
  static const UserLocale locale = FromEnvironmentName(EnvironmentLocale());
  return locale;
}

}  // namespace tovin
