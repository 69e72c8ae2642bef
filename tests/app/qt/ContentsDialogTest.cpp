#include "app/qt/ContentsDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <fstream>

#include "app/ContentsTree.h"
#include "app/qt/XListBox.h"
#include "fakes/TempDir.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "records/BookState.h"

namespace tovin {
namespace {

class ContentsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path file = settings.Dir().File("tale.fb2");
    std::ofstream(file) << R"(<?xml version="1.0" encoding="utf-8"?>
<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0">
<description><title-info><book-title>Tale</book-title></title-info></description>
<body><section><title><p>One</p></title><p>a</p><p>b</p></section></body>
</FictionBook>
)";
    book = Book::Open(FromUtf8(file.string()));
    ASSERT_TRUE(book);
    mark = book->State().AddBookmark(u"old text", {2, 0, 0});
  }
  int RowOfData(XListBox& list, int data) {
    for (int k = 0; k < list.ItemCount(); ++k)
      if (list.ItemData(k) == data) return k;
    return -1;
  }

  testing::ScopedSettings settings;
  std::unique_ptr<Book> book;
  int mark = -1;
};

TEST_F(ContentsDialogTest, EditOpensTheEditBookmarkDialogOnTheBookmarksText) {
  ContentsTree tree(book->State(), *book, {});
  ContentsDialog dialog(tree);
  const int row = RowOfData(dialog.List(), mark);
  ASSERT_GE(row, 0);
  dialog.List().SetCurrentItem(row);
  QString title;
  QString text;
  QTimer::singleShot(0, [&] {
    auto* editor = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(editor);
    title = editor->windowTitle();
    text = editor->findChild<QPlainTextEdit*>()->toPlainText();
    editor->reject();
  });
  dialog.EditBookmark();
  EXPECT_EQ(title, "Edit bookmark");
  EXPECT_EQ(text, "old text");
}

}  // namespace
}  // namespace tovin
