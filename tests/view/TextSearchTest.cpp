/*
 * Checks the search for text in a book, from the failure table and the scan that uses it up to
 * TextSearch, which keeps a pattern and a position between calls. Start sets the pattern and
 * begins anew, Step reports the next match from the current position, and Advance moves past that
 * match so that another Step can find the following one. A Step without a match leaves the
 * position after the last paragraph.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fakes/MemoryTextFile.h"
#include "view/TextSearch.h"

namespace tovin {
namespace {

using testing::MemoryDocument;

TEST(FailureTableTest, IsKnuthsTableWithSkippedRepeats) {
  // Entry k tells where in the pattern to go on after a mismatch at k; -1 means take the next
  // character of the text. In abab entry 2 is -1, not 0, since characters 2 and 0 are both a and
  // would fail alike. The extra last entry is the overlap after a full match, here 2.
  EXPECT_EQ(FailureTable(u"abab"), (std::vector<int>{-1, 0, -1, 0, 2}));
  EXPECT_EQ(FailureTable(u"aab"), (std::vector<int>{-1, -1, 1, 0}));
  EXPECT_EQ(FailureTable(u"a"), (std::vector<int>{-1, 0}));
  EXPECT_EQ(FailureTable(u""), (std::vector<int>{-1}));
}

// The scan agrees with a plain search on many small texts over two letters, where repeats and
// partial matches are everywhere.
TEST(FailureTableTest, ScanFindsWhatAPlainSearchFinds) {
  // The fixed seed gives the same words in each run, so a failing round can be repeated.
  std::mt19937 random(17);
  auto word = [&](int length) {
    std::u16string s;
    for (int i = 0; i < length; ++i) s += random() % 2 ? u'a' : u'b';
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::u16string text = word(static_cast<int>(random() % 24));
    const std::u16string pattern = word(1 + static_cast<int>(random() % 5));
    // The start may equal the text's length, where nothing is left to match.
    const std::size_t from = text.empty() ? 0 : random() % (text.size() + 1);
    const std::size_t expected = text.find(pattern, from);
    SCOPED_TRACE(std::string(text.begin(), text.end()) + " / " +
                 std::string(pattern.begin(), pattern.end()) + " from " + std::to_string(from));
    EXPECT_EQ(FindWithTable(text, from, pattern, FailureTable(pattern)),
              expected == std::u16string::npos ? -1 : static_cast<int>(expected));
  }
}

class TextSearchTest : public ::testing::Test {
 protected:
  static constexpr int kBody = MemoryDocument::kBody;
  FilePos At(int para, int offset) const { return {para, offset, kBody}; }

  MemoryDocument book;
  TextSearch search;
};

TEST_F(TextSearchTest, FindNextSkipsOverlappingMatches) {
  book.Text().AddText(u"abababab");
  search.Start(u"abab", true, kBody);
  EXPECT_EQ(search.Step(book.Doc()), At(0, 0));
  ASSERT_TRUE(search.Advance(book.Doc()));
  // The match at 2 overlaps the one at 0 and is passed over: Advance moves by the pattern's
  // length, 4.
  EXPECT_EQ(search.Step(book.Doc()), At(0, 4));
  ASSERT_TRUE(search.Advance(book.Doc()));
  EXPECT_EQ(search.Step(book.Doc()), std::nullopt);
  // Nothing left: the position went past the last paragraph.
  EXPECT_EQ(search.Position(), At(1, 0));
  EXPECT_FALSE(search.CanFindNext(book.Doc()));
}

TEST_F(TextSearchTest, MatchesStayInsideOneParagraph) {
  book.Text().AddText(u"the clock");
  book.Text().AddText(u"work ran");
  book.Text().AddText(u"clockwork");
  search.Start(u"clockwork", true, kBody);
  // Paragraphs 0 and 1 joined would give a match at (0, 4); the search must not see it.
  EXPECT_EQ(search.Step(book.Doc()), At(2, 0));
  search.Start(u"k w", true, kBody);
  EXPECT_EQ(search.Step(book.Doc()), std::nullopt);
}

TEST_F(TextSearchTest, WithoutMatchCaseBothSidesAreLowerCased) {
  book.Text().AddText(u"Der Uhrmacher");
  book.Text().AddText(u"\u0427\u0430\u0441\u044b \u0448\u043b\u0438");  // Часы шли
  search.Start(u"UHRMACHER", false, kBody);
  EXPECT_EQ(search.Pattern(), u"uhrmacher");
  EXPECT_EQ(search.Step(book.Doc()), At(0, 4));
  search.Start(u"\u0447\u0410\u0421\u042b", false, kBody);
  EXPECT_EQ(search.Step(book.Doc()), At(1, 0));
  search.Start(u"UHRMACHER", true, kBody);
  EXPECT_EQ(search.Step(book.Doc()), std::nullopt);
}

TEST_F(TextSearchTest, FindNextNeedsRoomBeforeTheBodyEnd) {
  book.Text().AddText(u"tick tock");
  EXPECT_FALSE(search.CanFindNext(book.Doc()));  // no pattern yet
  search.Start(u"tock", true, kBody);
  EXPECT_TRUE(search.CanFindNext(book.Doc()));
  EXPECT_EQ(search.Step(book.Doc()), At(0, 5));
  // (0, 9) still lies before the end (1, 0): one more step runs and finds nothing.
  EXPECT_TRUE(search.Advance(book.Doc()));
  EXPECT_EQ(search.Step(book.Doc()), std::nullopt);
}

TEST_F(TextSearchTest, HugeEmptyAndLongInputsEndQuietly) {
  book.Text().AddText(std::u16string(4096, u'a'));
  search.Start(std::u16string(10000, u'a'), true, kBody);
  EXPECT_EQ(search.Step(book.Doc()), std::nullopt);
  // An empty pattern counts as no pattern: it matches nowhere and leaves Find Next disabled.
  search.Start(u"", true, kBody);
  EXPECT_EQ(search.Step(book.Doc()), std::nullopt);
  EXPECT_FALSE(search.CanFindNext(book.Doc()));
  search.Start(std::u16string(4096, u'a'), true, kBody);
  EXPECT_EQ(search.Step(book.Doc()), At(0, 0));
  // A costly case for a plain search: the first character matches at all 4096 places and the
  // second at none.
  search.Start(u"ab", true, kBody);
  EXPECT_EQ(search.Step(book.Doc()), std::nullopt);
}

}  // namespace
}  // namespace tovin
