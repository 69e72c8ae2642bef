/*
 * Checks that raw bytes of character data decode to the expected UTF-16 text, with entities and
 * line ends resolved, or are refused. The first test feeds one UTF-8 decoder a table of cases; the
 * second makes decoders for other encodings, from a code page, a declared name or the first bytes.
 */
#include <gtest/gtest.h>

#include "core/CodePages.h"
#include "formats/markup/XmlTextDecoder.h"

namespace tovin {
namespace {

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(XmlTextDecoderTest, DecodesCharacterDataAsTheParserDelivers) {
  XmlTextDecoder utf8;
  struct Case {
    std::string_view bytes;
    bool raw;
    bool ok;
    std::u16string text;
  } cases[] = {
      {"a &amp; b &lt;&gt;&apos;&quot;", false, true, u"a & b <>'\""},
      {"&#65;&#x42;&#x1F600;", false, true, u"AB\U0001F600"},
      {"line\r\nnext\rlast\n", false, true, u"line\nnext\nlast\n"},
      {"\xd0\x96\xd0\xb8\xd0\xb2", false, true, u"Жив"},
      {"&nbsp;", false, false, u""},
      {"&#xD800;", false, false, u""},
      {"&amp", false, false, u""},
      {"a<b", false, false, u""},
      {"\xd0", false, false, u""},
      {"raw &amp; <kept>", true, true, u"raw &amp; <kept>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bytes));
    std::u16string out;
    EXPECT_EQ(utf8.Decode(Bytes(c.bytes), c.raw, out), c.ok);
    // After a refusal the content of out is left unchecked.
    if (c.ok) {
      EXPECT_EQ(out, c.text);
    }
  }
}

TEST(XmlTextDecoderTest, EncodingsOfTheParser) {
  std::u16string out;
  XmlTextDecoder table(*ByteTable(FindCodePage(20866)));
  ASSERT_TRUE(table.Decode(Bytes("\xf0\xd2\xc9 &amp;"), false, out));
  EXPECT_EQ(out, u"При &");

  auto latin = XmlTextDecoder::ForParserEncoding("iso-8859-1", {});
  EXPECT_EQ(latin.GetKind(), XmlTextDecoder::Kind::Latin1);
  // The same string still holds the previous result, so this also shows that decoding replaces the
  // text and does not append.
  ASSERT_TRUE(latin.Decode(Bytes("caf\xe9"), false, out));
  EXPECT_EQ(out, u"café");

  // The length is spelled out because a view made from the literal alone would end at its first
  // zero byte.
  std::string_view little("\xff\xfe<\0", 4);
  auto wide = XmlTextDecoder::ForParserEncoding("", Bytes(little));
  EXPECT_EQ(wide.GetKind(), XmlTextDecoder::Kind::Utf16LE);
  EXPECT_TRUE(wide.StartsWithAmpersand(Bytes(std::string_view("&\0", 2))));
  EXPECT_FALSE(wide.StartsWithAmpersand(Bytes(std::string_view("\0&", 2))));
  ASSERT_TRUE(wide.Decode(Bytes(std::string_view("A\0&\0l\0t\0;\0\x16\x04", 12)), false, out));
  EXPECT_EQ(out, u"A<Ж");
  // Three bytes cannot be split into two-byte units.
  EXPECT_FALSE(wide.Decode(Bytes("odd"), false, out));

  // The name leaves the byte order open; the zero before the bracket settles it as big-endian.
  EXPECT_EQ(
      XmlTextDecoder::ForParserEncoding("UTF-16", Bytes(std::string_view("\0<", 2))).GetKind(),
      XmlTextDecoder::Kind::Utf16BE);
  EXPECT_EQ(XmlTextDecoder::ForParserEncoding("", Bytes("<?xm")).GetKind(),
            XmlTextDecoder::Kind::Utf8);
}

}  // namespace
}  // namespace tovin
