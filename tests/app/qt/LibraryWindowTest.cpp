#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>

#include "app/qt/LibraryModel.h"
#include "app/qt/LibraryWindow.h"
#include "fakes/TempDir.h"

namespace tovin {
namespace {

class LibraryWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto [path, title, author] :
         {std::tuple{u"/b/germinal.fb2", u"Germinal", u"\u00C9mile Zola"},
          {u"/b/nana.fb2", u"Nana", u"\u00C9mile Zola"},
          {u"/b/anna.fb2", u"Anna Karenina", u"Leo Tolstoy"}}) {
      LibraryBook book;
      book.path = path;
      book.metadata.title = title;
      book.metadata.authors = {author};
      store.Put(book);
    }
    window.Present();
  }
  int Rows() { return window.Model().rowCount(); }

  testing::ScopedSettings settings;
  LibraryStore store{settings.Dir().File("library.sqlite3")};
  ThumbnailCache thumbnails{settings.Dir().File("thumbnails")};
  LibraryController controller{store, thumbnails};
  std::vector<std::u16string> opened;
  bool opens = true;
  LibraryWindow window{controller, [this](const std::u16string& path) {
                         opened.push_back(path);
                         return opens;
                       }};
};

// Typing narrows the books at each key, accents or not; Enter opens the first of them and the
// window gives way to the page.
TEST_F(LibraryWindowTest, TypingNarrowsAndEnterOpens) {
  EXPECT_EQ(Rows(), 3);
  QTest::keyClicks(&window.FilterBox(), "emile");
  EXPECT_EQ(Rows(), 2);
  QTest::keyClicks(&window.FilterBox(), " nan");
  EXPECT_EQ(Rows(), 1);
  QTest::keyClick(&window.FilterBox(), Qt::Key_Return);
  EXPECT_EQ(opened, std::vector<std::u16string>{u"/b/nana.fb2"});
  EXPECT_FALSE(window.isVisible());
}

// A double click opens the book under it; when it does not open the window stays.
TEST_F(LibraryWindowTest, ActivatingABookOpensIt) {
  opens = false;
  for (bool grid : {true, false}) {
    SCOPED_TRACE(grid);
    window.SetGrid(grid);
    QAbstractItemView& view = window.CurrentView();
    const QModelIndex first = view.model()->index(0, grid ? LibraryModel::Grid : 0);
    view.setCurrentIndex(first);
    emit view.activated(first);
    EXPECT_TRUE(window.isVisible());
  }
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], opened[1]);
}

TEST_F(LibraryWindowTest, DeleteRemovesFromTheLibrary) {
  window.SetGrid(false);
  QAbstractItemView& view = window.CurrentView();
  view.setCurrentIndex(view.model()->index(0, 0));
  const std::u16string first = window.Model().BookAt(0).path;
  QTest::keyClick(&view, Qt::Key_Delete);
  EXPECT_EQ(Rows(), 2);
  EXPECT_FALSE(store.Find(first));
  // The next book is current, so that Delete can go on.
  EXPECT_TRUE(view.currentIndex().isValid());
}

}  // namespace
}  // namespace tovin
