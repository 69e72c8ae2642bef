/*
 * Reading direction is checked against whole language subtags in either case, with a hyphen or an
 * underscore as separator; a script subtag overrules the language, so ar-Latn reads left to right.
 */
#include <gtest/gtest.h>

#include "core/LanguageDirection.h"

namespace tovin {
namespace {

TEST(LanguageDirectionTest, KnowsTheLanguagesAndScriptsThatReadRightToLeft) {
  const struct {
    const char* tag;
    bool rightToLeft;
  } cases[] = {
      {"he", true},       {"HE-il", true},    {"ar_EG", true}, {"fa", true},
      {"ur-PK", true},    {"yi", true},       {"iw", true},    {"az-Arab", true},
      {"en", false},      {"ru-RU", false},   {"", false},     {"hebrew", false},
      {"uz-Latn", false}, {"ar-Latn", false}, {"-", false},    {"ar-", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(LanguageReadsRightToLeft(std::string_view(c.tag)), c.rightToLeft);
  }
  EXPECT_TRUE(LanguageReadsRightToLeft(std::u16string_view(u"he-IL")));
  // Hebrew letters given as the tag name no language.
  EXPECT_FALSE(LanguageReadsRightToLeft(std::u16string_view(u"\u05D0\u05D1")));
}

}  // namespace
}  // namespace tovin
