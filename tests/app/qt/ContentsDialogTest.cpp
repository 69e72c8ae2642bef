/*
 * Opens a one-section book from disk, adds a bookmark, and drives a ContentsDialog built on a
 * ContentsTree over that book's state. Rows are found by their data rather than their position: an
 * entry's index for headings and bookmarks, and a value from kHighlightRows for a highlight.
 * Menus, editors and questions block the call that opens them, so each answer is queued on a zero
 * timer beforehand and runs inside the nested event loop. Bookmark edits and deletions are marked
 * in the book's state, so the tests that loop call CancelEdits to start each round from the same
 * book.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>

#include "app/ContentsTree.h"
#include "app/qt/ContentsDialog.h"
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
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before Book::Open reads it.
    std::ofstream(file) << R"(<?xml version="1.0" encoding="utf-8"?>
<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0">
<description><title-info><book-title>Tale</book-title></title-info></description>
<body><section><title><p>One</p></title><p>a</p><p>b</p></section></body>
</FictionBook>
)";
    book = Book::Open(FromUtf8(file.string()));
    ASSERT_TRUE(book);
    // The index returned serves twice: as the argument of State().Entry and as the data of the
    // bookmark's row.
    mark = book->State().AddBookmark(u"old text", {2, 0, 0});
  }
  // Looks through all rows, also those under a collapsed parent. The result is -1 when no row has
  // the data, which the delete tests use as proof that the row is gone.
  int RowOfData(XListBox& list, int data) {
    for (int k = 0; k < list.ItemCount(); ++k)
      if (list.ItemData(k) == data) return k;
    return -1;
  }
  // The middle of the row of data, its parents expanded so that it shows.
  QPoint PointOf(XListBox& list, int data) {
    const int index = RowOfData(list, data);
    // Has to come before the visible row is asked for, because expanding parents changes which
    // rows show and where they stand. The data must belong to an existing row.
    list.EnsureVisible(index, false);
    const ListBoxModel& model = list.Model();
    return {40, model.RowTop(model.VisibleRowOf(index)) + model.RowHeight() / 2};
  }
  // A right press on the row of data, as the user makes it: the texts of the menu it opens (none
  // when it opens none) and the item called pick clicked, after which answer runs once the next
  // window is up; without pick the menu is closed.
  QStringList RightPress(ContentsDialog& dialog, int data, const QString& pick = {},
                         std::function<void()> answer = {}) {
    QStringList texts;
    // Queued before the press, since the menu may hold up the press until it closes.
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      QAction* picked = nullptr;
      for (QAction* action : menu->actions()) {
        texts << action->text();
        if (action->text() == pick) picked = action;
      }
      // Without this close, a menu lacking the wanted item would stay open and the test would
      // hang.
      if (!picked) {
        menu->close();
        return;
      }
      // Queued before the click because the click opens a modal window; the answer then runs in
      // that window's event loop.
      if (answer) QTimer::singleShot(0, answer);
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(picked).center());
    });
    QTest::mousePress(dialog.List().viewport(), Qt::RightButton, {}, PointOf(dialog.List(), data));
    // When the press opened no menu, the timer is still waiting and runs here, while the locals it
    // captured by reference are alive. It finds no popup and texts stays empty.
    QApplication::processEvents();
    return texts;
  }
  // The first entry that is not a bookmark, or -1 when there is none.
  int Heading() const {
    for (int k = 0; k < static_cast<int>(book->State().Entries().size()); ++k)
      if (!book->State().Entry(k).IsBookmark()) return k;
    return -1;
  }

  // Declared before the book, so it is destroyed after it and the folder holding the book's file
  // outlives the book.
  testing::ScopedSettings settings;
  std::unique_ptr<Book> book;
  int mark = -1;
};

TEST_F(ContentsDialogTest, EditOpensTheEditBookmarkDialogOnTheBookmarksText) {
  ContentsTree tree(book->State(), *book, {});
  ContentsDialog dialog(tree);
  const int row = RowOfData(dialog.List(), mark);
  ASSERT_GE(row, 0);
  // EditBookmark takes no row and works on the current one, so the bookmark has to be made current
  // first.
  dialog.List().SetCurrentItem(row);
  QString title;
  QString text;
  QTimer::singleShot(0, [&] {
    auto* editor = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(editor);
    title = editor->windowTitle();
    text = editor->findChild<QPlainTextEdit*>()->toPlainText();
    // Ends the editor's event loop, which lets EditBookmark return.
    editor->reject();
  });
  dialog.EditBookmark();
  EXPECT_EQ(title, "Edit bookmark");
  EXPECT_EQ(text, "old text");
}

TEST_F(ContentsDialogTest, ARightPressOffersEditAndDeleteOnABookmarkAndNothingElsewhere) {
  ContentsTree tree(book->State(), *book, {});
  ContentsDialog dialog(tree);
  dialog.show();
  ASSERT_GE(Heading(), 0);
  // A heading opens no menu at all, which RightPress reports as an empty list.
  const struct {
    const char* what;
    int data;
    QStringList menu;
  } cases[] = {
      {"heading", Heading(), {}},
      {"bookmark", mark, {"Edit", "Delete"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RightPress(dialog, c.data), c.menu);
    EXPECT_EQ(dialog.Result(), c.data);  // the press made the row current
  }
}

TEST_F(ContentsDialogTest, EditKeepsOnlyAChangedTextPending) {
  const struct {
    const char* typed;
    bool pending;
    const char16_t* row;
  } cases[] = {
      {nullptr, false, u"old text"},  // OK on the text as it was
      {"new text", true, u"new text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : "unchanged");
    // Tree and dialog are built anew for each case, so rows changed by one case are not carried
    // into the next.
    ContentsTree tree(book->State(), *book, {});
    ContentsDialog dialog(tree);
    dialog.show();
    RightPress(dialog, mark, "Edit", [&] {
      auto* editor = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_TRUE(editor);
      if (c.typed) editor->findChild<QPlainTextEdit*>()->setPlainText(c.typed);
      editor->accept();
    });
    // The editor's OK already marks the entry while the contents dialog is still open. Accepting
    // the text unchanged must leave the flag clear.
    EXPECT_EQ((book->State().Entry(mark).flags & EntryTextPending) != 0, c.pending);
    EXPECT_EQ(dialog.List().ItemText(RowOfData(dialog.List(), mark)), c.row);
    // The book is shared by all cases, so the pending text is dropped here; otherwise the flag
    // would outlast its case.
    book->State().CancelEdits();
  }
}

TEST_F(ContentsDialogTest, DeleteAsksAndOnlyYesRemovesTheRow) {
  const struct {
    QMessageBox::StandardButton answer;
    bool deleted;
  } cases[] = {{QMessageBox::No, false}, {QMessageBox::Yes, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deleted ? "Yes" : "No");
    ContentsTree tree(book->State(), *book, {});
    ContentsDialog dialog(tree);
    dialog.show();
    QString question;
    RightPress(dialog, mark, "Delete", [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_TRUE(box);
      question = box->windowTitle() + ": " + box->text();
      // Clicking either button closes the question, and only then does RightPress return.
      box->button(c.answer)->click();
    });
    EXPECT_EQ(question, "Confirm: Delete this bookmark?");
    // Deleting sets a flag and keeps the entry in place, so mark is still a valid index here; only
    // its row disappears.
    EXPECT_EQ((book->State().Entry(mark).flags & EntryDeleted) != 0, c.deleted);
    EXPECT_EQ(RowOfData(dialog.List(), mark) < 0, c.deleted);
    book->State().CancelEdits();
  }
}

TEST_F(ContentsDialogTest, ADoubleClickOnARowIsOk) {
  for (int data : {Heading(), mark}) {
    SCOPED_TRACE(data);
    ContentsTree tree(book->State(), *book, {});
    ContentsDialog dialog(tree);
    dialog.show();
    const QPoint point = PointOf(dialog.List(), data);
    QWidget* viewport = dialog.List().viewport();
    // A real double click arrives as press, release, then the double click event, so the dialog
    // sees the same sequence, including the press that makes the row current.
    QTest::mousePress(viewport, Qt::LeftButton, {}, point);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, point);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Result(), data);
  }
}

TEST_F(ContentsDialogTest, AHighlightsRowEditsItsNoteAndAsksBeforeItGoes) {
  // Added before the tree is built, so that the tree has a row for it.
  ASSERT_TRUE(
      book->State().AddHighlight({{3, 0, 0}, {3, 1, 0}, HighlightColour::Green, 1, u"first"}));
  // The data of the first highlight's row; this book has just one highlight.
  const int row = ContentsTree::kHighlightRows;
  ContentsTree tree(book->State(), *book, {});
  ContentsDialog dialog(tree);
  dialog.show();
  QString title;
  QString shown;
  EXPECT_EQ(RightPress(dialog, row, "Edit",
                       [&] {
                         auto* editor = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                         ASSERT_TRUE(editor);
                         title = editor->windowTitle();
                         shown = editor->findChild<QPlainTextEdit*>()->toPlainText();
                         editor->findChild<QPlainTextEdit*>()->setPlainText("second");
                         editor->accept();
                       }),
            (QStringList{"Edit", "Delete"}));
  EXPECT_EQ(title, "Note");
  EXPECT_EQ(shown, "first");
  // The row joins the highlighted text "a" and the note with a dash, and shows the new note at
  // once although the book's state still holds the old one.
  EXPECT_EQ(dialog.List().ItemText(RowOfData(dialog.List(), row)), u"a \u2014 second");
  QString question;
  RightPress(dialog, row, "Delete", [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_TRUE(box);
    question = box->text();
    box->button(QMessageBox::Yes)->click();
  });
  EXPECT_EQ(question, "Delete this highlight?");
  EXPECT_LT(RowOfData(dialog.List(), row), 0);
  // Nothing is written before OK.
  EXPECT_EQ(book->State().Highlights()[0].note, u"first");
}

}  // namespace
}  // namespace tovin
