/*
 * Checks the conversions between bytes and UTF-16. FromUtf8Bytes must keep even bytes that are not
 * UTF-8, so that ToUtf8Bytes can give them back, while ToUtf8 and Displayable show them as U+FFFD.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Utf.h"

namespace tovin {
namespace {

// "Часы.txt" in windows-1251: none of it is UTF-8.
const std::string kCp1251Name = "\xD7\xE0\xF1\xFB.txt";

TEST(UtfBytesTest, BytesThatAreNotUtf8ComeBackAsTheyWere) {
  const std::string cases[] = {
      kCp1251Name,
      "plain.txt",
      "\xD0\xA7\xD0\xB0\xD1\x81\xD1\x8B.txt",  // "Часы.txt" in UTF-8
      "\x8F\xE0\xA8\xA2\xA5\xE2",              // cp866
      "mixed \xD0\xA7 \xC8 \xF0\x9F\x93\x96 \xED\xA0\x80 \xC0\xAF \xF4\x90\x80\x80 end\xE2\x82",
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(ToUtf8Bytes(FromUtf8Bytes(bytes)), bytes);
  }
  EXPECT_EQ(FromUtf8Bytes("\xD0\xA7\xD0\xB0\xD1\x81\xD1\x8B.txt"), u"Часы.txt");
  // Each byte that is not UTF-8 becomes the lone surrogate 0xDC00 plus the byte: 0xD7 gives
  // 0xDCD7.
  EXPECT_EQ(FromUtf8Bytes(kCp1251Name), u"\xDCD7\xDCE0\xDCF1\xDCFB.txt");
  EXPECT_EQ(FromUtf8Bytes("\xF0\x9F\x93\x96"), u"\U0001F4D6");
}

TEST(UtfBytesTest, KeptBytesShowAsReplacementCharacters) {
  // The literal is split because the b would otherwise be read as part of the hex escape.
  const std::u16string kept = FromUtf8Bytes(
      "a\xC8"
      "b \xF0\x9F\x93\x96");
  EXPECT_EQ(Displayable(kept), u"a\uFFFDb \U0001F4D6");
  EXPECT_EQ(ToUtf8(kept),
            "a\xEF\xBF\xBD"
            "b \xF0\x9F\x93\x96");
  // Other lone surrogates never become bytes of their own.
  EXPECT_EQ(ToUtf8Bytes(u"\xD800x\xDC10"), "\xEF\xBF\xBDx\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tovin
