/*
 * Code page detection is held here to its three kinds of evidence: a byte-order mark, well-formed
 * multi-byte UTF-8, and letter-pair scores under the built-in byte tables, with 1252 expected when
 * none of them convinces. Fixture prose is read as UTF-8, encoded through ICU into the page under
 * test and handed to Detect, which reduces the result to a number. The detector looks at the first
 * kDetectionSample bytes, so the tests that compare scores cut their text to that length after
 * encoding it.
 */
#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/BigramWeights.h"
#include "core/BuiltinByteTables.h"
#include "core/CodePages.h"
#include "core/EncodingDetection.h"
#include "core/KnownCodePages.h"
#include "platform/Utf.h"

namespace tovin {
namespace {

// Binary mode keeps the bytes unchanged, because the tests count offsets in them. A file that does
// not open gives an empty string.
std::string ReadFixture(const char* name) {
  std::ifstream file(std::string(TOVIN_FIXTURES) + "/prose/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The fixture's text in a code page, as ICU encodes it.
std::string Encode(const std::string& utf8, int number) {
  std::u16string text = FromUtf8(utf8);
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(FindKnownCodePage(number)->icuName, &status);
  EXPECT_TRUE(U_SUCCESS(status));
  // Four bytes for each UTF-16 unit plus four spare leave room for the closing zero: 10 units
  // reserve 44 bytes. The returned length leaves that zero out, so a single-byte page shrinks them
  // to 10.
  std::string out(text.size() * 4 + 4, '\0');
  int32_t length = ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()),
                                   text.data(), static_cast<int32_t>(text.size()), &status);
  ucnv_close(converter);
  out.resize(static_cast<std::size_t>(length));
  return out;
}

int Detect(std::string_view bytes) {
  return CodePageNumber(DetectCodePage(bytes.data(), bytes.size()));
}

const BuiltinByteTable& Table(int number) {
  for (const BuiltinByteTable& table : BuiltinByteTables()) {
    if (table.number == number) return table;
  }
  throw std::logic_error("no table");
}

TEST(EncodingDetectionTest, ShortTextsAndByteOrderMarks) {
  EXPECT_EQ(Detect(""), 1252);
  EXPECT_EQ(DetectCodePage(static_cast<const char*>(nullptr), 0), FindCodePage(1252));
  EXPECT_EQ(Detect("\xcf\xf0"), 1252);
  // These two bytes are one whole UTF-8 letter, but so short a text still counts as 1252.
  EXPECT_EQ(Detect("\xd0\x9f"), 1252);
  EXPECT_EQ(Detect("\xef\xbb\xbf"), 65001);
  // The mark outranks what follows, though \xff can never occur in UTF-8.
  EXPECT_EQ(Detect("\xef\xbb\xbf\xcf\xf0\xe8\xe2\xe5\xf2 \xff\xfe"), 65001);
}

TEST(EncodingDetectionTest, Utf8WithoutByteOrderMark) {
  const std::string russian = ReadFixture("russian.txt");
  ASSERT_GT(russian.size(), 2048u);
  EXPECT_EQ(Detect(russian), 65001);
  EXPECT_EQ(Detect("Déjà vu, naïve café"), 65001);
  // Cut by the sample limit in the middle of a letter.
  const std::string cafe = "caf\xc3\xa9 ";
  // The cafe prefix is 6 bytes and supplies one whole sequence. With 1017 letters after it, \xd0
  // is byte 1023, the last one sampled, and its trail byte falls outside.
  std::string cut = cafe + std::string(1023 - cafe.size(), 'a') + "\xd0\x9f" + "tail";
  EXPECT_EQ(Detect(cut), 65001);
  // Here two of the three bytes, at 1022 and 1023, are inside the sample.
  std::string cutThree = cafe + std::string(1022 - cafe.size(), 'a') + "\xe2\x82\xac";
  EXPECT_EQ(Detect(cutThree), 65001);
  // Only the first 1024 bytes count: an invalid byte beyond them does not matter.
  EXPECT_EQ(Detect(russian.substr(0, 1024) + "\xff"), 65001);
}

TEST(EncodingDetectionTest, InvalidUtf8IsNotUtf8) {
  // At 600 bytes the \xff of the first case lies at offset 600, well inside the sample.
  const std::string russian = ReadFixture("russian.txt").substr(0, 600);
  // The overlong \xc0\xaf would spell a slash, \xed\xa0\x80 is U+D800 and \xf4\x90\x80\x80 would
  // be U+110000. In the last case the only non-ASCII byte sampled is a cut lead byte, so no whole
  // sequence speaks for UTF-8.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"stray byte", russian + "\xff" + russian},
      {"lone trail byte", "caf\xa9 " + russian},
      {"overlong slash", "a\xc0\xaf" + russian},
      {"overlong three bytes", "a\xe0\x80\xaf" + russian},
      {"surrogate", "a\xed\xa0\x80" + russian},
      {"beyond U+10FFFF", "a\xf4\x90\x80\x80" + russian},
      {"lead before ascii", "a\xd0z" + russian},
      {"cut only, no whole sequence", std::string(1023, 'a') + "\xd0\x9f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(Detect(c.bytes), 65001);
  }
  EXPECT_EQ(Detect("plain ascii text, nothing more"), 1252);
}

TEST(EncodingDetectionTest, EachCyrillicCodePageScoresHighestUnderItsOwnTable) {
  const std::string russian = ReadFixture("russian.txt");
  for (int number : {1251, 20866, 866, 28595}) {
    SCOPED_TRACE(number);
    std::string bytes = Encode(russian, number).substr(0, kDetectionSample);
    std::uint64_t own = BigramScore(Table(number), bytes.data(), bytes.size());
    // A high floor shows that the comparison below is between real scores.
    EXPECT_GT(own, 100000u);
    for (const BuiltinByteTable& other : BuiltinByteTables()) {
      if (other.number != number) {
        EXPECT_LT(BigramScore(other, bytes.data(), bytes.size()), own);
      }
    }
    EXPECT_EQ(Detect(bytes), number);
  }
}

TEST(EncodingDetectionTest, EnglishScoresNothingAndIsWesternEuropean) {
  const std::string english = Encode(ReadFixture("english.txt"), 1252).substr(0, kDetectionSample);
  for (const BuiltinByteTable& table : BuiltinByteTables()) {
    EXPECT_EQ(BigramScore(table, english.data(), english.size()), 0u) << table.number;
  }
  EXPECT_EQ(Detect(english), 1252);
}

TEST(EncodingDetectionTest, ScoresBelowFiveAreWesternEuropean) {
  // A rare letter pair (in 1251) alone in a text, when it scores below 5 under every table.
  bool tried = false;
  for (int i = 0; i < kLetterClasses * kLetterClasses; ++i) {
    // Row and column 0 hold only zero weights, so the pairs that pass have classes of 1 or more.
    // Class 1 becomes byte 0xE0, the letter а in 1251, and class 2 becomes 0xE1.
    if (kBigramWeights[i] == 0 || kBigramWeights[i] >= 5) continue;
    std::string text = "  and nothing else";
    text[0] = static_cast<char>(0xE0 + i / kLetterClasses - 1);
    text[1] = static_cast<char>(0xE0 + i % kLetterClasses - 1);
    bool low = true;
    for (const BuiltinByteTable& table : BuiltinByteTables()) {
      // Another table may read the same two bytes as a commoner pair, which would lift the best
      // score to 5 or more.
      low = low && BigramScore(table, text.data(), text.size()) < 5;
    }
    if (!low) continue;
    tried = true;
    SCOPED_TRACE(i);
    EXPECT_EQ(BigramScore(Table(1251), text.data(), text.size()), kBigramWeights[i]);
    EXPECT_EQ(Detect(text), 1252);
  }
  // Without this the test would pass even if every pair had been skipped.
  EXPECT_TRUE(tried);
}

TEST(EncodingDetectionTest, WeightsKeepTheirScale) {
  std::uint64_t total = 0;
  int nonZero = 0;
  for (int i = 0; i < kLetterClasses * kLetterClasses; ++i) {
    total += kBigramWeights[i];
    if (kBigramWeights[i]) ++nonZero;
    // The first row and the first column stand for pairs with a non-letter, which must add
    // nothing.
    if (i < kLetterClasses || i % kLetterClasses == 0) {
      EXPECT_EQ(kBigramWeights[i], 0) << i;
    }
  }
  EXPECT_EQ(total, 65225u);
  EXPECT_EQ(nonZero, 573);
  auto weight = [](char16_t first, char16_t second) {
    // The letter а has class 1, so т is class 19 and о is class 15. The row is the first letter.
    return kBigramWeights[(first - u'а' + 1) * kLetterClasses + (second - u'а' + 1)];
  };
  EXPECT_EQ(weight(u'т', u'о'), 1026);
  EXPECT_EQ(weight(u'к', u'о'), 800);
}

// 1024-byte samples of ordinary prose, cut at every 16th byte of the fixture.
double Accuracy(const std::string& bytes, int number) {
  int right = 0;
  int samples = 0;
  // Only full samples are taken, so 2624 bytes are the least that give 101 of them.
  for (std::size_t start = 0; start + kDetectionSample <= bytes.size(); start += 16) {
    ++samples;
    if (Detect(std::string_view(bytes).substr(start, kDetectionSample)) == number) ++right;
  }
  EXPECT_GT(samples, 100);
  return static_cast<double>(right) / samples;
}

TEST(EncodingDetectionTest, NamesTheCodePageOfNearlyEverySampleOfProse) {
  const std::string russian = ReadFixture("russian.txt");
  for (int number : {1251, 20866, 866, 28595}) {
    SCOPED_TRACE(number);
    // With 101 samples one miss still passes (0.9901) and two fail (0.980).
    EXPECT_GE(Accuracy(Encode(russian, number), number), 0.99);
  }
  EXPECT_GE(Accuracy(Encode(ReadFixture("english.txt"), 1252), 1252), 0.99);
}

}  // namespace
}  // namespace tovin
