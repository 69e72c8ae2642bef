#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/TextFile.h"
#include "core/TextHelpers.h"
#include "fakes/RecordingErrorSink.h"
#include "fakes/TempDir.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "view/TextSearch.h"

namespace tovin {
namespace {

const std::filesystem::path kFixtures(TOVIN_FIXTURES);
const std::filesystem::path kSamples(TOVIN_SAMPLES);

// Where Find and then Find next stop, as the reader goes.
std::vector<FilePos> Stops(Document& book, std::u16string_view pattern, bool matchCase) {
  TextSearch search;
  search.Start(pattern, matchCase, 0);
  std::vector<FilePos> stops;
  for (auto match = search.Step(book); match; match = search.Step(book)) {
    stops.push_back(*match);
    if (!search.Advance(book)) break;
  }
  return stops;
}

// The same stops found the plain way: every paragraph's text, lower-cased unless the case must
// match, searched from the end of the last match.
std::vector<FilePos> EveryParagraphStops(Document& book, std::u16string_view pattern,
                                         bool matchCase) {
  const std::u16string p = matchCase ? std::u16string(pattern) : ToLower(pattern);
  std::vector<FilePos> stops;
  for (int para = 0; para < book.TextFileFor(0).ParagraphCount(0); ++para) {
    std::u16string text(book.GetParagraph(0, para).Text());
    if (!matchCase) text = ToLower(text);
    for (std::size_t at = text.find(p); at != std::u16string::npos;
         at = text.find(p, at + p.size()))
      stops.push_back({para, static_cast<int>(at), 0});
  }
  return stops;
}

// Words of the book to look for: from paragraphs spread over it, as written and in capitals.
std::vector<std::u16string> WordsOf(Document& book) {
  std::vector<std::u16string> words;
  const int count = book.TextFileFor(0).ParagraphCount(0);
  for (int para = 0; para < count && words.size() < 8; para += std::max(1, count / 5)) {
    std::u16string text(book.GetParagraph(0, para).Text());
    std::size_t space = text.find(u' ', text.size() / 2);
    if (space == std::u16string::npos || space + 1 >= text.size()) continue;
    std::u16string word = text.substr(space + 1, std::min<std::size_t>(7, text.size() - space - 1));
    words.push_back(word);
    std::u16string upper = word;
    for (char16_t& c : upper) c = static_cast<char16_t>(c >= u'a' && c <= u'z' ? c - 32 : c);
    words.push_back(upper);
  }
  return words;
}

class BookSearchTest : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    std::filesystem::path path = settings.Dir().File(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  void ExpectStopsOfEveryParagraph(const std::filesystem::path& path,
                                   std::vector<std::u16string> patterns) {
    SCOPED_TRACE(path.filename().string());
    std::unique_ptr<Book> book = Book::Open(path.u16string());
    ASSERT_TRUE(book);
    for (const std::u16string& word : WordsOf(*book)) patterns.push_back(word);
    for (const std::u16string& pattern : patterns) {
      for (bool matchCase : {false, true}) {
        SCOPED_TRACE(ToUtf8(pattern) + (matchCase ? " matching case" : ""));
        EXPECT_EQ(Stops(*book, pattern, matchCase), EveryParagraphStops(*book, pattern, matchCase));
      }
    }
  }

  testing::ScopedSettings settings;
  testing::RecordingErrorSink errors;
};

// Looking at the bytes first finds what reading every paragraph finds, in every book of the
// tests and samples: the same stops, none more, none fewer.
TEST_F(BookSearchTest, EveryBookStopsWhereEveryParagraphRead) {
  std::vector<std::filesystem::path> books;
  for (const auto& folder : {kFixtures / "prose", kFixtures / "fb2", kFixtures / "palmdoc",
                             kFixtures / "html", kFixtures / "epub", kSamples})
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() != ".sh" && entry.path().extension() != ".py" &&
          entry.path().extension() != ".md")
        books.push_back(entry.path());
  ASSERT_GE(books.size(), 15u);
  for (const std::filesystem::path& path : books)
    ExpectStopsOfEveryParagraph(path, {u"zyxwq", u"the", u", ", u"часы", u"Часы", u"."});
}

// Texts whose bytes and text differ: soft hyphens the text drops, capitals that lower-case to
// the pattern from other bytes, bad UTF-8 around a word, words cut by a paragraph's byte limit
// and by the edge of a read, line ends of two bytes.
TEST_F(BookSearchTest, BytesThatAreNotTheTextFindWhatTheTextHolds) {
  std::string edge(1 << 20, ' ');
  for (std::size_t k = 80; k < edge.size(); k += 81) edge[k] = '\n';
  // Cyrillic first, so the text is taken for UTF-8; it starts at the file's start, and so do
  // the reads.
  const std::string lead = "\xD0\xBE\xD0\xBC ";
  for (std::size_t k = 0; k + lead.size() < 2000; k += lead.size())
    edge.replace(k, lead.size(), lead);
  edge.replace((1 << 20) - 83, 6, "wheels");
  edge.replace((1 << 20) - 1, 2, "\xD0\xB4");
  edge += "\n\xD0\xB4\xD0\xB0 end\n";
  std::string cut(5000, 'x');
  cut.replace(4093, 6, "wheels");
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::u16string> patterns;
  };
  const Case cases[] = {
      {"utf8.txt",
       "Ki\xC2\xADlo\xC2\xAD\xC2\xADgram and K\xC2\xADILO.\r\n\r\n"
       "\xC4\xB0stanbul \xE2\x84\xAA"
       "elvin \xC3\x84rger \xF0\x9F\x98\x80"
       "abc\tend\r\n",
       {u"kilogram", u"kilo.", u"istanbul", u"kelvin", u"\u00e4rger", u"abc", u"\u0130stanbul",
        u"a\u00ADb"}},
      // A byte-order mark says UTF-8 whatever the bytes after it.
      {"bad-utf8.txt",
       "\xEF\xBB\xBF"
       "ab\xE0"
       "cd \xC1\xA1"
       "bc \xED\xA0\x80"
       "abc Ki\xC2\xADlo\r\n",
       {u"abc", u"cd", u"bc", u"kilo", u"\uFFFDcd"}},
      {"cp1251.txt",
       "\xCA\xEE\xF0\xE0\xE1\xEB\xFC \xEF\xEB\xFB\xEB \xEF\xEE \xF0\xE5\xEA\xE5 \xEC\xE8\xEC\xEE "
       "\xE3\xEE\xF0\xEE\xE4\xE0. \xCA\xEE\xF0\xE0\xAD\xE1\xEB\xFC \xA8\xEB\xEA\xE0 "
       "\xB8\xEB\xEA\xE0\r\n\r\n\xD7\xE0\xF1\xFB \xF1\xF2\xEE\xFF\xEB\xE8 \xED\xE0 "
       "\xEF\xEE\xEB\xEA\xE5 \xEA\xEE\xF0\xE0\xE1\xEB\xFF.\r\n",
       {u"\u043a\u043e\u0440\u0430\u0431\u043b\u044c", u"\u0451\u043b\u043a\u0430",
        u"\u0447\u0430\u0441\u044b"}},
      {"edge.txt", edge, {u"wheels", u"\u0434", u"\u0434\u0430"}},
      {"cut.txt", cut, {u"wheels", u"xwh"}},
  };
  for (const Case& c : cases) ExpectStopsOfEveryParagraph(Write(c.name, c.bytes), c.patterns);
}

}  // namespace
}  // namespace tovin
