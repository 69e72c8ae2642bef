/*
 * These tests fix the text conversions that search, sorting and export of bytes depend on:
 * lower-casing that keeps offsets, locale sort keys, UTF-8 that also carries lone surrogates, and
 * the system code page.
 */
#include <gtest/gtest.h>

#include "core/TextHelpers.h"
#include "platform/UserLocale.h"

namespace tovin {
namespace {

constexpr std::uint32_t kEnglish = 0x0409;
constexpr std::uint32_t kRussian = 0x0419;

TEST(TextHelpersTest, ToLowerKeepsEveryOffset) {
  EXPECT_EQ(ToLower(u"ПРИВЕТ, World! Ё"), u"привет, world! ё");
  // Full case mapping would make two units of U+0130; search needs one.
  EXPECT_EQ(ToLower(u"\u0130X"), u"ix");
  // Lone surrogates must pass through unchanged while the letter between them is lowered. The
  // literal is split so that the A is not read as part of the hex escape.
  std::u16string odd =
      u"\xD800"
      u"A"
      u"\xDC00";
  EXPECT_EQ(ToLower(odd),
            u"\xD800"
            u"a\xDC00");
  EXPECT_EQ(ToLower(u""), u"");
}

TEST(TextHelpersTest, SortKeysIgnoreCaseAndCompareInDictionaryOrder) {
  EXPECT_EQ(SortKey(kEnglish, u"Stop"), SortKey(kEnglish, u"stop"));
  EXPECT_LT(SortKey(kEnglish, u"apple"), SortKey(kEnglish, u"Banana"));
  EXPECT_LT(SortKey(kEnglish, u"stop"), SortKey(kEnglish, u"stops"));
  // Case is ignored but accents are not.
  EXPECT_NE(SortKey(kEnglish, u"resume"), SortKey(kEnglish, u"résumé"));
  EXPECT_EQ(SortKey(kRussian, u"Ёж"), SortKey(kRussian, u"ёж"));
  EXPECT_LT(SortKey(kRussian, u"арбуз"), SortKey(kRussian, u"Берёза"));
  for (const std::u16string& word : {std::u16string(u"word"), std::u16string(u"")}) {
    std::string key = SortKey(kEnglish, word);
    // Keys hold no zero byte, not even for an empty word.
    EXPECT_EQ(key.find('\0'), std::string::npos);
  }
  // A locale number ICU does not know sorts by the root locale.
  EXPECT_EQ(SortKey(0xFFFF, u"Stop"), SortKey(0xFFFF, u"stop"));
  EXPECT_FALSE(SortKey(0xFFFF, u"Stop").empty());
}

// A lone surrogate takes the ordinary three-byte form, and a reversed pair is two lone ones.
TEST(TextHelpersTest, EncodeUtf8GivesEveryUnitItsForm) {
  struct Case {
    const char* name;
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {"ascii", u"A", "A"},
      {"two bytes", u"я", "\xd1\x8f"},
      {"three bytes", u"€", "\xe2\x82\xac"},
      {"surrogate pair", u"\U0001F600", "\xf0\x9f\x98\x80"},
      {"lone high surrogate", u"\xD800z", "\xed\xa0\x80z"},
      {"lone low surrogate", u"\xDC00", "\xed\xb0\x80"},
      {"reversed pair", u"\xDC00\xD800", "\xed\xb0\x80\xed\xa0\x80"},
      {"nul", std::u16string(1, u'\0'), std::string(1, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodeUtf8(c.text), c.bytes);
  }
}

TEST(TextHelpersTest, ToAnsiUsesTheSystemCodePage) {
  // The expected bytes depend on the machine: 1251 has both Cyrillic letters but no é, the other
  // branch expects the reverse.
  if (UserLocale::Default().ansiCodePage == 1251) {
    EXPECT_EQ(ToAnsi(u"Ая é"), "\xc0\xff ?");
  } else {
    EXPECT_EQ(ToAnsi(u"Ая é"), "?? \xe9");
  }
  // A surrogate pair is one character and gives one question mark.
  EXPECT_EQ(ToAnsi(u"plain\U0001F600"), "plain?");
  EXPECT_EQ(ToAnsi(u""), "");
}

}  // namespace
}  // namespace tovin
