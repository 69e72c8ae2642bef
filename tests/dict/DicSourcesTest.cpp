#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <string>

#include "dict/DicSources.h"
#include "fakes/LargestAllocation.h"
#include "fakes/TempDir.h"
#include "platform/Utf.h"

namespace tovin {
namespace {

// dictd's base-64 digits of a number.
std::string DictdNumber(std::uint64_t value) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string digits;
  do {
    digits.insert(digits.begin(), kDigits[value % 64]);
    value /= 64;
  } while (value > 0);
  return digits;
}

// A database of 70 articles of a megabyte each, more than is ever inflated whole, its text
// written in the reverse of the headwords' order so that reading them in order seeks back.
TEST(DicSourcesTest, ACompressedTextOfManyMegabytesIsReadAnArticleAtATime) {
  testing::TempDir dir;
  constexpr int kArticles = 70;
  auto article = [](int k) {
    const std::string word = "w" + std::to_string(100 + k);
    return word + " " + std::string(1 << 20, static_cast<char>('a' + k % 26)) + "\n";
  };
  {
    gzFile text = gzopen(dir.File("big.dict.dz").c_str(), "wb1");
    std::ofstream index(dir.File("big.index"), std::ios::binary);
    std::uint64_t offset = 0;
    for (int k = kArticles - 1; k >= 0; --k) {
      const std::string bytes = article(k);
      gzwrite(text, bytes.data(), static_cast<unsigned>(bytes.size()));
      index << "w" << 100 + k << '\t' << DictdNumber(offset) << '\t' << DictdNumber(bytes.size())
            << '\n';
      offset += bytes.size();
    }
    gzclose(text);
  }
  std::string error;
  auto articles = OpenDictdDatabase(dir.File("big.index").string(), error);
  ASSERT_TRUE(articles) << error;
  ASSERT_EQ(articles->Count(), static_cast<std::size_t>(kArticles));
  std::size_t largest = 0;
  std::vector<std::uint8_t> made;
  {
    testing::LargestAllocation watch;
    DicWriterOptions options;
    options.blockWords = 1;
    made = MakeDictionary(*articles, options, error);
    largest = watch.Largest();
  }
  ASSERT_FALSE(made.empty()) << error;
  if (testing::LargestAllocation::Watching()) {
    EXPECT_LT(largest, 8u << 20);
  }
  // Articles come back whole and in their own places, from either end of the text.
  for (int k : {0, 69, 1, 35}) {
    SCOPED_TRACE(k);
    std::u16string text;
    ASSERT_TRUE(articles->Text(static_cast<std::size_t>(kArticles - 1 - k), text, error));
    const std::string expected = article(k);
    // The headword is set apart by two spaces, the last line end dropped.
    EXPECT_EQ(ToUtf8(text), expected.substr(0, 4) + "  " + expected.substr(5, expected.size() - 6));
  }
}

}  // namespace
}  // namespace tovin
