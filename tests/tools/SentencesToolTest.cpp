/*
 * Checks how the sentences command splits a book into sentences, and that it refuses bad
 * arguments. Each test writes a small FictionBook whose language tag matters, since abbreviations
 * must not end a sentence, and compares the whole output: start position, length and text of each
 * sentence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/ToolFixture.h"
#include "tools/ToolRunner.h"

namespace tovin {
namespace {

using testing::RunTool;

class SentencesToolTest : public testing::ToolFixture {
 protected:
  // A FictionBook in the language given, with these paragraphs.
  std::string Book(const std::string& language, const std::vector<std::string>& paragraphs) {
    std::string body;
    // The text goes in unescaped, so a paragraph must already be valid XML.
    for (const std::string& p : paragraphs) body += "<p>" + p + "</p>";
    // The file is named after the language, so two books of one language in the same test would
    // share a name.
    return Write(language + ".fb2",
                 "<?xml version='1.0' encoding='utf-8'?>"
                 "<FictionBook xmlns='http://www.gribuser.ru/xml/fictionbook/2.0'><description>"
                 "<title-info><lang>" +
                     language + "</lang></title-info></description><body><section>" + body +
                     "</section></body></FictionBook>");
  }
};

TEST_F(SentencesToolTest, PrintsTheSentencesInTheBooksLanguage) {
  // Lengths count characters, not UTF-8 bytes: the first sentence has 38, and after the space the
  // next starts at 39. The same abbreviation stands once inside a sentence and once at the start
  // of one.
  const std::string ru = Book(
      "ru", {"Это было в г. Москве, т. е. в столице. Т. е. Иван пришёл.", "А. С. Пушкин писал."});
  const std::string en = Book("en", {"Mr. Smith met Dr. Brown. It rained."});
  struct Case {
    std::string book;
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {ru,
       {},
       "1,0,0 38 |Это было в г. Москве, т. е. в столице.|\n"
       "1,39,0 18 |Т. е. Иван пришёл.|\n"
       "2,0,0 19 |А. С. Пушкин писал.|\n"},
      {ru, {"--pos", "1,39,0", "--count", "1"}, "1,39,0 18 |Т. е. Иван пришёл.|\n"},
      {ru, {"--count", "0"}, ""},
      {en,
       {"--page", "1", "--width", "400", "--height", "300"},
       "1,0,0 24 |Mr. Smith met Dr. Brown.|\n1,25,0 10 |It rained.|\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    std::vector<std::string> args{"sentences", c.book};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto result = RunTool(args, config.Path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, c.out);
  }
}

TEST_F(SentencesToolTest, BadArgumentsAreUsageErrors) {
  const std::string book = Book("en", {"One."});
  // A page needs a width and a height and can't be combined with a position. A count of -1 is
  // refused, while 0 is valid and prints nothing.
  const std::vector<std::string> bad[] = {
      {"sentences"},
      {"sentences", book, "--page", "1"},
      {"sentences", book, "--page", "1", "--width", "10", "--height", "10", "--pos", "0,0,0"},
      {"sentences", book, "--pos", "zero"},
      {"sentences", book, "--pos", "0,0,7"},
      {"sentences", book, "--count", "-1"},
      {"sentences", book, "--loud"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args.back());
    EXPECT_EQ(RunTool(args, config.Path()).status, 2);
  }
}

}  // namespace
}  // namespace tovin
