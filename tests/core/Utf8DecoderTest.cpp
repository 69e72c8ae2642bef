/*
 * The decoder's handling of malformed UTF-8 is fixed here, along with the agreement between its
 * counting and converting calls and its behaviour when the output is full.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Utf8Decoder.h"

namespace tovin {
namespace {

TEST(Utf8DecoderTest, DecodesByItsLenientRules) {
  // Four-byte leads that fail their own rule are read as three bytes: \xf4\x90\x80 gives 0x4000 +
  // 0x400 = U+4400, and the leftover \x80 is dropped.
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"ascii", "abc", u"abc"},
      {"two bytes", "\xd0\x9f\xd1\x80", u"Пр"},
      {"two-byte lead before ascii is dropped", "\xd0z", u"z"},
      {"two-byte lead cut by the end ends decoding", "a\xd0", u"a"},
      {"three bytes", "\xe2\x82\xac", u"€"},
      {"three-byte lead with a bad trail is dropped", "\xe2z\x82", u"z"},
      {"three-byte lead cut by the end ends decoding", "a\xe2\x82", u"a"},
      {"four bytes give a surrogate pair", "\xf0\x9f\x98\x80!", u"\U0001F600!"},
      {"four-byte lead cut by the end ends decoding", "a\xf0\x9f\x98", u"a"},
      {"four-byte lead with an ascii fourth byte", "\xf0\x90\x80z", u"\u0400z"},
      {"beyond U+10FFFF goes by the three-byte rule", "\xf4\x90\x80\x80", u"\u4400"},
      {"bad lead byte is dropped", "\xffz", u"z"},
  };
  // One decoder serves all cases, so a cut sequence must not leak into the next.
  Utf8Decoder decoder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char16_t out[16];
    std::size_t count = decoder.CountChars(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(count, c.text.size());
    EXPECT_EQ(std::u16string(out, decoder.Convert(c.bytes.data(), c.bytes.size(), out, 16)),
              c.text);
  }
}

TEST(Utf8DecoderTest, NeverSplitsASurrogatePairAtTheCapacity) {
  Utf8Decoder decoder;
  const std::string bytes = "a\xf0\x9f\x98\x80";
  char16_t out[3];
  // After the a only one unit is free, and the pair needs two.
  EXPECT_EQ(decoder.Convert(bytes.data(), bytes.size(), out, 2), 1u);
  EXPECT_EQ(decoder.Convert(bytes.data(), bytes.size(), out, 3), 3u);
}

}  // namespace
}  // namespace tovin
