/*
 * Builds small dictionaries, opens them through a temporary file and checks which entry a
 * looked-up word lands on. A table of cases runs with three values of blockWords: the word itself
 * or an English base form of it gives an Exact match, and failing that a neighbouring entry is
 * answered. Two further tests pin down when the endings are not tried and in what order the base
 * forms come.
 */
#include <gtest/gtest.h>

#include "dict/DicFile.h"
#include "dict/EnglishEndings.h"
#include "tests/dict/DicTestFiles.h"

namespace tovin {
namespace {

using testing::ArticlesFor;
using testing::DictionaryBytes;

// Relies on ArticlesFor putting two spaces after the headword: "stop  n." gives "stop". Without
// them find returns npos and the whole article comes back.
std::u16string Headword(DicFile& dic, const DicMatch& match) {
  const std::u16string article = dic.ArticleText(match.word);
  return article.substr(0, article.find(u"  "));
}

struct LookupCase {
  std::vector<std::u16string> words;
  std::u16string asked;
  std::u16string found;
  int kind;
};

class DicLookupTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(DicLookupTest, EnglishEndingsThenTheNearestEntry) {
  // Only the entries on either side of the word compete for Nearest: "cau" falls between "cat" and
  // "dog", so "cab" is not the answer although it is earlier and shares "ca" too. "boa" sorts
  // before the first entry, hence BeforeFirst.
  const std::vector<LookupCase> cases = {
      {{u"big", u"stop", u"zebra"}, u"stopped", u"stop", DicMatch::Exact},
      {{u"big", u"stop", u"zebra"}, u"bigger", u"big", DicMatch::Exact},
      {{u"fly", u"stop"}, u"flies", u"fly", DicMatch::Exact},
      {{u"hope", u"zoo"}, u"hoping", u"hope", DicMatch::Exact},
      // "hop" (rule 8) comes before "hope" (rule 9).
      {{u"hop", u"hope", u"zoo"}, u"hoping", u"hop", DicMatch::Exact},
      {{u"die", u"zoo"}, u"dying", u"die", DicMatch::Exact},
      {{u"run", u"zoo"}, u"running", u"run", DicMatch::Exact},
      // The endings are compared as written; the word itself ignores case.
      {{u"big", u"stop", u"zebra"}, u"Stopped", u"stop", DicMatch::Exact},
      {{u"big", u"stop", u"stopped"}, u"STOPPED", u"stopped", DicMatch::Exact},
      {{u"apple", u"stop", u"zebra"}, u"STOPPED", u"stop", DicMatch::Nearest},
      // Nearest: the longer shared beginning wins, the earlier one on a tie.
      {{u"cab", u"cat", u"dog"}, u"cau", u"cat", DicMatch::Nearest},
      {{u"a", u"bcd"}, u"bc", u"bcd", DicMatch::Nearest},
      {{u"ab", u"ad"}, u"ac", u"ab", DicMatch::Nearest},
      {{u"bob", u"bog", u"box"}, u"boa", u"bob", DicMatch::BeforeFirst},
      {{u"bob", u"bog"}, u"zzz", u"bog", DicMatch::Nearest},
  };
  DicWriterOptions options;
  options.blockWords = GetParam();
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.asked));
    // Declared before text, so that the opened dictionary is destroyed before the folder its file
    // lies in.
    testing::DicFiles files;
    auto text = files.Open(DictionaryBytes(ArticlesFor(c.words), options));
    ASSERT_TRUE(text);
    DicFile& dic = text->Dictionary();
    const DicMatch match = dic.Lookup(c.asked);
    EXPECT_TRUE(match.found);
    EXPECT_EQ(c.kind, match.kind);
    EXPECT_EQ(ToUtf8(c.found), ToUtf8(Headword(dic, match)));
  }
}

// No case has more than three words, so 128 exceeds the length of every list; the expected answers
// are the same for all three values.
INSTANTIATE_TEST_SUITE_P(BlockSizes, DicLookupTest, ::testing::Values(1u, 2u, 128u));

TEST(DicLookupRulesTest, LongWordsAndOtherLanguagesSkipTheEndings) {
  // The two stems stand on either side of the length limit once "ing" is added.
  const std::u16string stem60(60, u'a');
  const std::u16string stem61(61, u'a');
  DicWriterOptions russian;
  russian.lcid = 0x0419;
  struct Case {
    std::vector<std::u16string> words;
    std::u16string asked;
    DicWriterOptions options;
    int kind;
  } cases[] = {
      {{stem60, u"zoo"}, stem60 + u"ing", {}, DicMatch::Exact},    // 63 characters
      {{stem61, u"zoo"}, stem61 + u"ing", {}, DicMatch::Nearest},  // 64 characters
      {{u"stop", u"zoo"}, u"stops", russian, DicMatch::Nearest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked.size());
    testing::DicFiles files;
    auto text = files.Open(DictionaryBytes(ArticlesFor(c.words), c.options));
    ASSERT_TRUE(text);
    EXPECT_EQ(c.kind, text->Dictionary().Lookup(c.asked).kind);
  }
}

// The order decides the answer when several forms are entries: "stopped" loses "ed", then "d", and
// only then the doubled consonant.
TEST(DicLookupRulesTest, BaseFormsFollowTheRulesInOrder) {
  EXPECT_EQ((std::vector<std::u16string>{u"stopp", u"stoppe", u"stop"}),
            EnglishBaseForms(u"stopped"));
  EXPECT_EQ((std::vector<std::u16string>{u"flie", u"fli", u"fly"}), EnglishBaseForms(u"flies"));
  EXPECT_EQ((std::vector<std::u16string>{u"dy", u"dye", u"die"}), EnglishBaseForms(u"dying"));
  EXPECT_TRUE(EnglishBaseForms(u"ed").empty());
  EXPECT_TRUE(EnglishBaseForms(u"SHOPPED").empty());
}

}  // namespace
}  // namespace tovin
