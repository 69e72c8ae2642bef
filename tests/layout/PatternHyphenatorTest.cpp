#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "fakes/LargestAllocation.h"
#include "fakes/RecordingSurface.h"
#include "fakes/TempDir.h"
#include "formats/markup/StyleTable.h"
#include "layout/DrawContext.h"
#include "layout/FontCache.h"
#include "layout/Hyphenation.h"
#include "layout/HyphenationLanguage.h"
#include "layout/PatternHyphenator.h"
#include "layout/TextFormatter.h"
#include "platform/Utf.h"
#include "records/Book.h"

namespace tovin {
namespace {

// The word with "-" before every character that carries a point.
std::u16string Shown(const PatternHyphenator& patterns, std::u16string_view text) {
  std::vector<Attr> attrs(text.size(), 0);
  patterns.MarkHyphenationPoints(text, attrs);
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (attrs[i] & kAttrHyphenBefore) out += u'-';
    out += text[i];
  }
  return out;
}

// The patterns of a dictionary written for the test.
std::unique_ptr<PatternHyphenator> TestPatterns(const testing::TempDir& dir,
                                                const std::string& text) {
  std::ofstream(dir.File("hyph_zz.dic")) << text;
  return PatternHyphenator::ForLanguage("zz", dir.Path());
}

TEST(PatternHyphenatorTest, InstalledDictionariesHyphenateTheirLanguage) {
  struct Case {
    const char* language;
    std::u16string text;
    std::u16string shown;
  };
  // Russian patterns come in KOI8-R, German in ISO 8859-1, the others in UTF-8, whose points
  // the library counts by character, not by byte; the points are the dictionaries' own (the
  // Russian one offers fewer than the built-in rule).
  const Case cases[] = {
      {"en", u"hyphenation", u"hy-phen-ation"},
      {"en_US", u"Hyphenation, reader!", u"Hy-phen-ation, reader!"},
      {"ru", u"программирование", u"программи-ро-ва-ние"},
      {"ru_RU", u"Предложение", u"Пред-ложе-ние"},
      {"de", u"Silbentrennung", u"Sil-ben-tren-nung"},
      {"de_DE", u"Übermäßigkeit", u"Über-mä-ßig-keit"},
      {"uk", u"перевірка", u"пере-ві-рка"},
      {"uk_UA", u"Програмування", u"Про-граму-ва-н-ня"},
      {"fr", u"développement", u"dé-ve-lop-pe-ment"},
      {"fr_FR", u"Hyphénation française", u"Hy-phé-na-tion fran-çaise"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    auto patterns = PatternHyphenator::ForLanguage(c.language);
    ASSERT_NE(patterns, nullptr);
    EXPECT_EQ(Shown(*patterns, c.text), c.shown);
  }
  EXPECT_EQ(PatternHyphenator::ForLanguage("xx"), nullptr);
  EXPECT_EQ(PatternHyphenator::ForLanguage(""), nullptr);
}

// A dictionary's own minimums: no point leaves fewer letters at either end.
TEST(PatternHyphenatorTest, PointsHonourTheDictionaryMinimums) {
  testing::TempDir dir;
  auto patterns = TestPatterns(dir, "UTF-8\nLEFTHYPHENMIN 3\nRIGHTHYPHENMIN 4\n1a1\n");
  ASSERT_NE(patterns, nullptr);
  // Every "a" offers a point on both sides; only those with 3 letters before and 4 after stay.
  EXPECT_EQ(Shown(*patterns, u"bababababa"), u"bab-a-b-a-baba");
  EXPECT_EQ(Shown(*patterns, u"bababa"), u"bababa");
  // A paragraph is marked once, and flagged.
  Paragraph paragraph;
  for (char16_t c : std::u16string_view(u"bababababa")) paragraph.Append(c, 0);
  patterns->MarkHyphenationPoints(paragraph);
  EXPECT_TRUE(paragraph.flags & kParaHyphenated);
}

// A run of letters far longer than any word gets no points, however long it is.
TEST(PatternHyphenatorTest, RunsLongerThanAnyWordHaveNoPoints) {
  testing::TempDir dir;
  auto patterns = TestPatterns(dir, "UTF-8\nLEFTHYPHENMIN 1\nRIGHTHYPHENMIN 1\n1a1\n");
  ASSERT_NE(patterns, nullptr);
  EXPECT_EQ(Shown(*patterns, u"baba baba"), u"b-a-b-a b-a-b-a");
  for (std::size_t length : {257u, 70000u}) {
    SCOPED_TRACE(length);
    std::u16string run(length, u'b');
    for (std::size_t k = 1; k < length; k += 2) run[k] = u'a';
    EXPECT_EQ(Shown(*patterns, run), run);
  }
}

TEST(PatternHyphenatorTest, TheLanguageComesFromTheBookTheScriptOrTheLocale) {
  struct Case {
    std::u16string book;
    std::u16string sample;
    const char* locale;
    const char* language;
  };
  const Case cases[] = {
      {u"de", u"Часы не останавливались", "en_US", "de"},
      {u"", u"Часы не останавливались, clock", "en_US", "ru"},
      {u"", u"The clock would not stop, часы", "ru_RU", "en"},
      {u"", u"1984 — 2024", "uk_UA", "uk_UA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(ChooseHyphenationLanguage(c.book, c.sample, c.locale), c.language);
  }
}

// A FictionBook names its language in its title; a plain text has only its script.
TEST(PatternHyphenatorTest, ABookOfItsOwnLanguage) {
  testing::ScopedSettings settings;
  LoadStyles();
  const auto fb2 = settings.Dir().File("book.fb2");
  std::ofstream(fb2)
      << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\">"
         "<description><title-info><book-title>Uhren</book-title><lang>de</lang>"
         "</title-info><src-title-info><lang>en</lang></src-title-info></description>"
         "<body><section><p>The clock would not stop.</p></section></body></FictionBook>";
  const auto txt = settings.Dir().File("book.txt");
  std::ofstream(txt) << "The clock would not stop.\n";
  for (const auto& [path, language] : {std::pair{fb2, "de"}, std::pair{txt, "en"}}) {
    SCOPED_TRACE(language);
    auto book = Book::Open(FromUtf8(path.string()));
    ASSERT_TRUE(book);
    TextFormatter formatter(*book, false, false);
    EXPECT_EQ(HyphenationLanguageOf(*book, formatter, "ru_RU"), language);
  }
}

// The language of a book whose first paragraph is a million letters is found from the paragraph
// its first page shows: the two decode it once, its text and attributes, and not once each.
TEST(PatternHyphenatorTest, TheLanguageSampleAndTheFirstPageDecodeOnce) {
  if (!testing::LargestAllocation::Watching()) GTEST_SKIP() << "needs the sanitizer's malloc hook";
  testing::ScopedSettings settings;
  LoadStyles();
  constexpr std::size_t kLetters = 1'000'000;
  const auto fb2 = settings.Dir().File("run.fb2");
  std::ofstream(fb2) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                        "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\">"
                        "<body><section><p>"
                     << std::string(kLetters, 'a') << "</p></section></body></FictionBook>";
  auto book = Book::Open(FromUtf8(fb2.string()));
  ASSERT_TRUE(book);
  testing::RecordingSurface surface;
  FontCache fonts;
  DrawContext dc(surface, fonts);
  TextFormatter formatter(*book, false, true);
  formatter.SetGeometry(600, 0, 800, 1, 0);
  std::size_t total = 0;
  {
    testing::LargestAllocation watch;
    EXPECT_EQ(HyphenationLanguageOf(*book, formatter, "ru_RU"), "en");
    ASSERT_TRUE(formatter.FormatForward(dc, {0, 0, 0}));
    total = watch.Total();
  }
  EXPECT_LT(total, (sizeof(char16_t) + sizeof(Attr) + 2) * kLetters);
}

}  // namespace
}  // namespace tovin
