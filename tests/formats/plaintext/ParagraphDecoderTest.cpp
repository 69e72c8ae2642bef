/*
 * Checks white space normalisation on fixed cases, then uses it as the reference for
 * ParagraphDecoder. Random bytes are decoded and normalised step by step, and the decoder must
 * reach the same length directly from the bytes.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/CodePages.h"
#include "formats/plaintext/ParagraphDecoder.h"

namespace tovin {
namespace {

TEST(NormalizeWhiteSpaceTest, OneSpaceBetweenWordsAndSoftHyphensDropped) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"", u""},
      {u" \t\r\n", u""},
      {u"a", u"a"},
      {u"  a  b  ", u"a b"},
      {u"a\u00ADb", u"ab"},
      {u"a \u00AD b", u"a b"},
      {u"\u00ADa\u00AD", u"a"},
      {u"a\x01\x02"
       u"b",
       u"a b"},
      {u"\u00A0a", u"\u00A0a"},
  };
  for (const auto& [input, expected] : cases) {
    char16_t out[16];
    int count = NormalizeWhiteSpace(input, out, 16);
    EXPECT_EQ(std::u16string(out, static_cast<std::size_t>(count)), expected);
  }
  char16_t out[3];
  // The result is the full length, 7, even though the buffer takes just the first 3 units; a
  // caller can so learn the size it needs.
  EXPECT_EQ(NormalizeWhiteSpace(u"abc def", out, 3), 7);
  EXPECT_EQ(std::u16string(out, 3), u"abc");
}

// Counting straight from the bytes gives what decoding and normalising give, whatever the bytes.
TEST(ParagraphDecoderTest, CountsMatchTheDecodedText) {
  std::mt19937 random(11);
  for (int codePage : {1251, 1252, 866, 20866, 37, 10007, 65001, 936}) {
    int encoding = FindCodePage(codePage);
    ASSERT_GE(encoding, 0) << codePage;
    // One decoder serves all 300 rounds, so anything left over from an earlier paragraph would
    // show.
    ParagraphDecoder decoder(encoding);
    for (int round = 0; round < 300; ++round) {
      std::string bytes(random() % 64, '\0');
      for (char& byte : bytes) {
        int pick = static_cast<int>(random() % 6);
        // Half of the picks favour a space, 0xAD and 0xC2. 0xAD is the soft hyphen in 1251 and
        // 1252, and 0xC2 0xAD is the one in UTF-8.
        byte =
            static_cast<char>(pick == 0 ? ' ' : (pick == 1 ? 0xAD : (pick == 2 ? 0xC2 : random())));
      }
      std::u16string units(CountChars(encoding, bytes.data(), bytes.size()), u'\0');
      units.resize(ConvertToWide(encoding, bytes.data(), bytes.size(), units.data(), units.size()));
      // A null buffer of size 0 asks for the length alone.
      int expected = NormalizeWhiteSpace(units, nullptr, 0);
      auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
      int n = static_cast<int>(bytes.size());
      ASSERT_EQ(decoder.Count(data, n), expected) << codePage << " round " << round;
      ASSERT_EQ(static_cast<int>(decoder.Text(data, n, expected).size()), expected);
    }
  }
}

}  // namespace
}  // namespace tovin
