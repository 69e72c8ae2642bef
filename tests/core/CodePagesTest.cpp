/*
 * Checks the list of code pages, the lookups by number and by name, and the conversion of bytes to
 * UTF-16. Code pages are addressed by index in the list, so most tests first turn a number into an
 * index and then count, convert or fetch a table. ICU's own converters serve as the reference for
 * the single-byte tables and for malformed UTF-8. Two kinds of table are told apart: DecodeTable
 * exists for at least 40 code pages, ByteTable for only five.
 */
#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <string>
#include <vector>

#include "core/CodePage.h"
#include "core/CodePages.h"
#include "core/KnownCodePages.h"

namespace tovin {
namespace {

// A missing code page fails the test here but still returns -1; the conversion calls accept that
// index and give nothing.
int IndexOf(int number) {
  int index = FindCodePage(number);
  EXPECT_GE(index, 0) << number;
  return index;
}

// Counts first to size the buffer, then trims it to what was written. A count that is too small
// cuts the text and fails the comparison; one that is too large is hidden by the trim, and is
// caught by the test that compares count and conversion for every code page.
std::u16string Decode(int number, std::string_view bytes) {
  int index = IndexOf(number);
  std::u16string out(CountChars(index, bytes.data(), bytes.size()), u'\0');
  out.resize(ConvertToWide(index, bytes.data(), bytes.size(), out.data(), out.size()));
  return out;
}

TEST(CodePagesTest, ListHoldsKnownCodePagesSortedWithTheirNames) {
  ASSERT_GT(CodePageCount(), 40);
  for (int i = 0; i < CodePageCount(); ++i) {
    SCOPED_TRACE(i);
    const KnownCodePage* known = FindKnownCodePage(CodePageNumber(i));
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(CodePageName(i), known->names.display);
    EXPECT_EQ(FindCodePage(CodePageNumber(i)), i);
    if (i > 0) {
      // Strictly ascending, so no number appears twice.
      EXPECT_LT(CodePageNumber(i - 1), CodePageNumber(i));
    }
  }
  for (int number : {37, 437, 866, 932, 936, 949, 950, 1250, 1251, 1252, 10007, 20127, 20866, 21866,
                     28591, 28595, 65000, 65001}) {
    EXPECT_GE(FindCodePage(number), 0) << number;
  }
  EXPECT_EQ(FindCodePage(1), -1);
  EXPECT_EQ(FindCodePage(99999), -1);
}

TEST(CodePagesTest, OutOfRangeIndexesAreTolerated) {
  char16_t out[4] = {u'x', u'x', u'x', u'x'};
  // The index just below the range, one far below, the first past the end and one further on.
  for (int index : {-1, -100, CodePageCount(), CodePageCount() + 7}) {
    SCOPED_TRACE(index);
    // A bad index still yields number 1251, so the number alone does not show that the index was
    // valid; the name and the tables do.
    EXPECT_EQ(CodePageNumber(index), 1251);
    EXPECT_FALSE(CodePageName(index).has_value());
    EXPECT_EQ(CodePageAt(index), nullptr);
    EXPECT_EQ(CountChars(index, "abc", 3), 0u);
    EXPECT_EQ(ConvertToWide(index, "abc", 3, out, 4), 0u);
    EXPECT_EQ(ByteTable(index), nullptr);
    EXPECT_EQ(DecodeTable(index), nullptr);
  }
  EXPECT_EQ(std::u16string(out, 4), u"xxxx");
  EXPECT_EQ(CodePageNumber(DefaultCodePage()), 1251);
}

TEST(CodePagesTest, FindsCodePagesByAnyNameWithoutRegardToCase) {
  struct Case {
    const char16_t* name;
    int number;
  } cases[] = {
      {u"koi8-r", 20866},
      {u"KOI8-R", 20866},
      {u"kOi8-R", 20866},
      {u"Russian - KOI8", 20866},
      {u"russian - koi8", 20866},
      {u"ANSI - Cyrillic", 1251},
      {u"WINDOWS-1251", 1251},
      {u"cp866", 866},
      {u"IBM866", 866},
      {u"ISO-8859-1", 1252},
      {u"iso 8859-1 latin i", 28591},
      {u"utf-8", 65001},
      {u"Shift_JIS", 932},
      {u"big5", 950},
  };
  // The names match as a whole: "ISO-8859-1" finds 1252, while the display name "iso 8859-1 latin
  // i" finds 28591.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    EXPECT_EQ(CodePageNumber(FindCodePageByName(c.name)), c.number);
  }
  EXPECT_EQ(FindCodePageByName(u""), -1);
  // Neither a prefix of a name nor a name with a trailing space matches.
  EXPECT_EQ(FindCodePageByName(u"koi8"), -1);
  EXPECT_EQ(FindCodePageByName(u"koi8-r "), -1);
}

TEST(CodePagesTest, DecodesSingleAndMultiByteCodePages) {
  struct Case {
    int number;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {1251, "\xcf\xf0\xe8\xe2\xe5\xf2, \xb8\xe6!", u"Привет, ёж!"},
      {20866, "\xf0\xd2\xc9\xd7\xc5\xd4", u"Привет"},
      {866, "\x8f\xe0\xa8\xa2\xa5\xe2\xf1", u"Приветё"},
      {28595, "\xbf\xe0\xd8\xd2\xd5\xe2", u"Привет"},
      {1252, "caf\xe9 \x80", u"café €"},
      {437, "\x1a\x1c\x7f\xb0", u"\x1a\x1c\x7f\u2591"},
      {37, "\xc8\x85\x93\x93\x96", u"Hello"},
      {932, "\x82\xa0\x93\xfa", u"あ日"},
      {936, "\xc4\xe3\xba\xc3", u"你好"},
      {65001, "\xd0\x9f\xf0\x9f\x98\x80", u"П\U0001F600"},
      {65001, "a\xffz", u"a\uFFFDz"},
      {65000, "+BB8EQAQ1-", u"Пре"},
      {20127, "A\xc1", u"A\uFFFD"},
  };
  // One bad byte becomes one U+FFFD and decoding goes on after it, as in "a\xffz". The bytes 0x1A,
  // 0x1C and 0x7F stay themselves in code page 437.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(Decode(c.number, c.bytes), c.text);
  }
}

TEST(CodePagesTest, ConversionStopsAtTheCapacity) {
  char16_t out[8] = {};
  const std::string russian = "\xcf\xf0\xe8\xe2\xe5\xf2";
  EXPECT_EQ(ConvertToWide(IndexOf(1251), russian.data(), russian.size(), out, 2), 2u);
  EXPECT_EQ(std::u16string(out, 2), u"Пр");
  const std::string shiftJis = "\x82\xa0\x93\xfa\x82\xa0";
  // The capacity counts UTF-16 units, not bytes: two units here take four of the six bytes.
  EXPECT_EQ(ConvertToWide(IndexOf(932), shiftJis.data(), shiftJis.size(), out, 2), 2u);
  EXPECT_EQ(std::u16string(out, 2), u"あ日");
  EXPECT_EQ(ConvertToWide(IndexOf(932), shiftJis.data(), shiftJis.size(), out, 0), 0u);
  const std::string utf8 = "\xd0\x9f\xf0\x9f\x98\x80z";
  // The first letter takes one unit and the emoji a surrogate pair, which fills the three units
  // exactly; the z is left out.
  EXPECT_EQ(ConvertToWide(IndexOf(65001), utf8.data(), utf8.size(), out, 3), 3u);
  EXPECT_EQ(std::u16string(out, 3), u"П\U0001F600");
  EXPECT_EQ(ConvertToWide(IndexOf(65001), "", 0, out, 8), 0u);
  // A null pointer is accepted when the length is 0.
  EXPECT_EQ(CountChars(IndexOf(65001), static_cast<const char*>(nullptr), 0), 0u);
}

TEST(CodePagesTest, EveryCodePageCountsWhatItConverts) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  // After every byte value come valid multi-byte sequences, such as the Shift_JIS and UTF-8 forms
  // of one kana and a UTF-7 run.
  bytes += "\x82\xa0\xe3\x81\x82 +BB8-";
  for (int i = 0; i < CodePageCount(); ++i) {
    SCOPED_TRACE(CodePageNumber(i));
    std::size_t count = CountChars(i, bytes.data(), bytes.size());
    // Four spare units give the conversion room to write more than was counted, so a count that is
    // too low shows.
    std::vector<char16_t> out(count + 4);
    EXPECT_EQ(ConvertToWide(i, bytes.data(), bytes.size(), out.data(), out.size()), count);
    if (const ByteToWide* table = DecodeTable(i)) {
      // A code page with a decode table gives exactly one unit per byte.
      EXPECT_EQ(count, bytes.size());
      for (std::size_t k = 0; k < bytes.size(); ++k) {
        ASSERT_EQ(out[k], (*table)[static_cast<unsigned char>(bytes[k])]) << k;
      }
    }
  }
}

// UTF-8 takes ICU's fast string path; it must decode bad input exactly as ICU's converter.
TEST(CodePagesTest, Utf8DecodesBadInputAsIcuConverter) {
  // The samples include cut-off sequences, overlong forms, an encoded surrogate, values above
  // U+10FFFF, bytes that never occur in UTF-8, and a byte order mark. The last literal is split
  // because the b would otherwise be read as part of the hex escape.
  const char* samples[] = {
      "\xd0",
      "\xd0z",
      "\xe2\x82",
      "\xe2\x82z",
      "\xf0\x9f\x98",
      "\xc0\xaf",
      "\xe0\x80\xaf",
      "\xed\xa0\x80",
      "\xf4\x90\x80\x80",
      "\xf5\x80\x80",
      "\xff\xfe\xfd",
      "\x80\x80\xbf",
      "\xef\xbb\xbfok",
      ("a\xf0\x9f\x98\x80"
       "b"),
  };
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open("UTF-8", &status);
  ASSERT_TRUE(U_SUCCESS(status));
  for (const char* sample : samples) {
    SCOPED_TRACE(sample);
    std::string bytes = sample;
    UChar expected[32];
    status = U_ZERO_ERROR;
    // ucnv_toUChars resets the converter first, so a cut-off sample leaves nothing behind for the
    // next one.
    int32_t length = ucnv_toUChars(converter, expected, 32, bytes.data(),
                                   static_cast<int32_t>(bytes.size()), &status);
    EXPECT_EQ(Decode(65001, bytes), std::u16string(expected, static_cast<std::size_t>(length)));
  }
  ucnv_close(converter);
}

// The single-byte tables are read from ICU once; they must decode as ICU does, but for the
// three control characters of the IBM PC code pages, which stay ASCII.
TEST(CodePagesTest, SingleByteTablesDecodeAsIcu) {
  int singleByte = 0;
  for (const KnownCodePage& known : KnownCodePages()) {
    int index = FindCodePage(known.names.number);
    const ByteToWide* table = DecodeTable(index);
    // Multi-byte code pages have no decode table, and a code page that is not in the list has
    // index -1, which gives null as well.
    if (!table) continue;
    ++singleByte;
    SCOPED_TRACE(known.names.number);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(known.icuName, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    for (int b = 0; b < 256; ++b) {
      char byte = static_cast<char>(b);
      UChar unit = 0;
      status = U_ZERO_ERROR;
      ucnv_toUChars(converter, &unit, 1, &byte, 1, &status);
      // The exemption holds only where the table keeps the ASCII value; any other value for these
      // bytes must still match ICU.
      bool pcControl = (b == 0x1A || b == 0x1C || b == 0x7F) && (*table)[b] == b;
      if (!pcControl) {
        EXPECT_EQ((*table)[b], unit) << b;
      }
    }
    ucnv_close(converter);
  }
  // Without this count the test would pass even if every code page were skipped above.
  EXPECT_GE(singleByte, 40);
  EXPECT_EQ(DecodeTable(IndexOf(932)), nullptr);
  EXPECT_EQ(DecodeTable(IndexOf(65001)), nullptr);
  EXPECT_EQ(DecodeTable(IndexOf(65000)), nullptr);
}

TEST(CodePagesTest, OnlyTheFiveDetectedCodePagesHaveBuiltInTables) {
  for (int i = 0; i < CodePageCount(); ++i) {
    int number = CodePageNumber(i);
    bool builtin =
        number == 1251 || number == 20866 || number == 866 || number == 28595 || number == 1252;
    EXPECT_EQ(ByteTable(i) != nullptr, builtin) << number;
  }
  EXPECT_EQ((*ByteTable(IndexOf(1251)))[0xC0], u'А');
  // Code page 1251 has no character at 0x98. The built-in table gives U+00A0 there, while
  // DecodeTable is held to ICU's answer.
  EXPECT_EQ((*ByteTable(IndexOf(1251)))[0x98], u'\u00A0');
  EXPECT_EQ((*ByteTable(IndexOf(20866)))[0xC1], u'а');
}

}  // namespace
}  // namespace tovin
