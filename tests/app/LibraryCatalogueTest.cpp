/*
 * Checks how a catalogue of books sorts, filters and updates its rows. The fixture loads five
 * books; a test then sets a sort key or a filter and compares the paths of the shown rows, from
 * the top, with a written list. Sort and filter stay in force while books are put in or removed,
 * so the rows must follow such changes too. The text helpers are tested apart, without a
 * catalogue.
 */
#include <gtest/gtest.h>

#include "app/LibraryCatalogue.h"
#include "platform/Utf.h"

namespace tovin {
namespace {

LibraryBook Book(std::u16string path, std::u16string title, std::vector<std::u16string> authors,
                 std::u16string series = {}, std::u16string number = {},
                 std::uint64_t lastRead = 0) {
  LibraryBook book;
  book.path = std::move(path);
  book.metadata.title = std::move(title);
  book.metadata.authors = std::move(authors);
  book.metadata.series = std::move(series);
  book.metadata.seriesNumber = std::move(number);
  book.lastRead = lastRead;
  book.format = 4;
  return book;
}

// Count and At work on the rows left after filtering, in sorted order, so one list tells both
// which books are shown and where.
std::vector<std::u16string> Shown(const LibraryCatalogue& catalogue) {
  std::vector<std::u16string> paths;
  for (std::size_t row = 0; row < catalogue.Count(); ++row) paths.push_back(catalogue.At(row).path);
  return paths;
}

class LibraryCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two books share the title Germinal so that ties can be checked, and the text file has
    // neither title nor author, which brings out the fallbacks.
    catalogue.Set({
        Book(u"/b/zola.fb2", u"Germinal", {u"\u00C9mile Zola"}, u"Les Rougon-Macquart", u"13", 30),
        Book(u"/b/assommoir.epub", u"L'Assommoir", {u"\u00C9mile Zola"}, u"Les Rougon-Macquart",
             u"7", 10),
        Book(u"/b/anna.fb2",
             u"\u0410\u043D\u043D\u0430 \u041A\u0430\u0440\u0435\u043D\u0438\u043D\u0430",
             {u"\u041B\u0435\u0432 \u0422\u043E\u043B\u0441\u0442\u043E\u0439"}, {}, {}, 20),
        Book(u"/a/second/copy.fb2", u"Germinal", {u"\u00C9mile Zola"}),
        Book(u"/b/notes.txt", u"", {}),
    });
  }
  LibraryCatalogue catalogue;
};

TEST_F(LibraryCatalogueTest, SortsByEachKey) {
  struct Case {
    LibrarySort sort;
    std::vector<std::u16string> order;
  };
  // Anna Karenina ends the title list because its first letter is Cyrillic, which sorts after the
  // Latin titles.
  const Case cases[] = {
      // Never read last, two books of one title by their paths.
      {LibrarySort::LastRead,
       {u"/b/zola.fb2", u"/b/anna.fb2", u"/b/assommoir.epub", u"/a/second/copy.fb2",
        u"/b/notes.txt"}},
      // The file name stands for a missing title.
      {LibrarySort::Title,
       {u"/a/second/copy.fb2", u"/b/zola.fb2", u"/b/assommoir.epub", u"/b/notes.txt",
        u"/b/anna.fb2"}},
      // By the first author's last name; books without one at the end.
      {LibrarySort::Author,
       {u"/a/second/copy.fb2", u"/b/zola.fb2", u"/b/assommoir.epub", u"/b/anna.fb2",
        u"/b/notes.txt"}},
      // By number within a series (7 before 13), books without one after.
      {LibrarySort::Series,
       {u"/b/assommoir.epub", u"/b/zola.fb2", u"/a/second/copy.fb2", u"/b/notes.txt",
        u"/b/anna.fb2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.sort));
    catalogue.SetSort(c.sort);
    EXPECT_EQ(Shown(catalogue), c.order);
  }
}

// The words of a filter must all match but may do so in different fields: in "ZOLA  assomm" the
// first is found in the author and the second in the title. The doubled space adds no empty word.
TEST_F(LibraryCatalogueTest, FiltersWhateverTheCaseAndAccents) {
  catalogue.SetSort(LibrarySort::Title);
  struct Case {
    const char16_t* filter;
    std::vector<std::u16string> shown;
  };
  const Case cases[] = {
      {u"emile", {u"/a/second/copy.fb2", u"/b/zola.fb2", u"/b/assommoir.epub"}},
      {u"ZOLA  assomm", {u"/b/assommoir.epub"}},
      {u"rougon", {u"/b/zola.fb2", u"/b/assommoir.epub"}},
      {u"\u0442\u043E\u043B\u0441\u0442\u043E\u0439", {u"/b/anna.fb2"}},  // lower-case Cyrillic
      {u"notes.txt", {u"/b/notes.txt"}},
      {u"second", {}},  // folders are not searched, only the file name
      {u"",
       {u"/a/second/copy.fb2", u"/b/zola.fb2", u"/b/assommoir.epub", u"/b/notes.txt",
        u"/b/anna.fb2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.filter));
    catalogue.SetFilter(c.filter);
    EXPECT_EQ(Shown(catalogue), c.shown);
  }
}

TEST_F(LibraryCatalogueTest, BooksComeInAndGo) {
  catalogue.SetSort(LibrarySort::Title);
  catalogue.SetFilter(u"zola");
  // The path is a book's identity: /b/zola.fb2 is replaced and /b/new.fb2 added, so 5 books become
  // 6. The replaced book's new title moves it to the top row.
  catalogue.Put({Book(u"/b/zola.fb2", u"Au Bonheur des Dames", {u"Zola"}),
                 Book(u"/b/new.fb2", u"Nana", {u"Zola"})});
  EXPECT_EQ(catalogue.Total(), 6u);
  EXPECT_EQ(Shown(catalogue), (std::vector<std::u16string>{u"/b/zola.fb2", u"/a/second/copy.fb2",
                                                           u"/b/assommoir.epub", u"/b/new.fb2"}));
  // A path the catalogue does not hold is ignored, so 6 books become 5.
  catalogue.Remove({u"/b/zola.fb2", u"/b/missing.fb2"});
  EXPECT_EQ(catalogue.Total(), 5u);
  // Rows are counted after the filter: copy.fb2 is 0, assommoir.epub 1 and new.fb2 2.
  EXPECT_EQ(catalogue.RowOf(u"/b/new.fb2"), 2);
  EXPECT_EQ(catalogue.RowOf(u"/b/zola.fb2"), -1);
  catalogue.Put({Book(u"/b/new.fb2", u"Nana", {u"Zola"})});
  EXPECT_EQ(catalogue.Total(), 5u);
}

TEST(LibraryTextsTest, LabelsAndFolding) {
  // The first accent is part of its letter and the second is a combining mark after it; both must
  // go.
  EXPECT_EQ(FoldForSearch(u"\u00C9MILE Zo\u0301la"), u"emile zola");
  EXPECT_EQ(FormatLabel(7), u"EPUB");
  EXPECT_EQ(FormatLabel(2), u"TXT");
  EXPECT_EQ(FormatLabel(-1), u"?");
  LibraryBook book;
  book.path = u"/x/y.txt";
  EXPECT_EQ(ShownTitle(book), u"y.txt");
  EXPECT_EQ(ShownProgress(book), 0);
}

}  // namespace
}  // namespace tovin
