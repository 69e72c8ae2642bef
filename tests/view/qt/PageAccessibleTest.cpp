#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "core/TextFile.h"
#include "fakes/HandheldDisplay.h"
#include "fakes/TempDir.h"
#include "layout/TextFormatter.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "records/BookState.h"
#include "view/ViewController.h"
#include "view/qt/CTextView.h"
#include "view/qt/PageAccessible.h"

namespace tovin {
namespace {

// A reading view of a book of sixty numbered paragraphs, read through Qt's accessibility
// interfaces as the bus would.
class PageAccessibleTest : public ::testing::Test {
 protected:
  PageAccessibleTest() {
    testing::WriteHandheldDisplayOptions();
    window.resize(400, 300);
    view = new CTextView;
    window.setCentralWidget(view);
    window.show();
    QApplication::processEvents();
    view->SetDocument(Open("clocks.txt", 1));
    page = QAccessible::queryAccessibleInterface(view);
  }

  std::unique_ptr<Book> Open(const std::string& name, int first) {
    const auto file = settings.Dir().File(name);
    std::ofstream out(file);
    for (int k = first; k < first + 60; ++k)
      out << "Paragraph " << k << " of the clocks that would not stop, ticking on.\n";
    out.close();
    return Book::Open(FromUtf8(file.string()));
  }
  QAccessibleTextInterface& Text() const { return *page->textInterface(); }
  QString All() const { return Text().text(0, Text().characterCount()); }
  QString FirstLine() const {
    int start = 0, end = 0;
    return Text().textAtOffset(0, QAccessible::LineBoundary, &start, &end);
  }
  QAccessibleInterface* Gauge() const { return page->child(page->childCount() - 2); }
  QAccessibleInterface* Note() const { return page->child(page->childCount() - 1); }

  testing::ScopedSettings settings;
  QMainWindow window;
  CTextView* view = nullptr;
  QAccessibleInterface* page = nullptr;
};

TEST_F(PageAccessibleTest, IsADocumentNamedAfterTheBookWhoseTextIsThePage) {
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->role(), QAccessible::Document);
  EXPECT_EQ(page->text(QAccessible::Name), "clocks.txt");
  EXPECT_TRUE(page->state().readOnly);
  ASSERT_NE(page->textInterface(), nullptr);
  EXPECT_EQ(Text().cursorPosition(), 0);
  EXPECT_TRUE(All().startsWith("Paragraph 1 of the clocks"));
  EXPECT_TRUE(All().contains("\nParagraph 2 of"));
  // The first line as laid out, not the whole paragraph.
  const QString first = FirstLine();
  EXPECT_TRUE(first.startsWith("Paragraph 1 "));
  EXPECT_LT(first.size(),
            QString("Paragraph 1 of the clocks that would not stop, ticking on.\n").size());
  int start = 0, end = 0;
  const QString second = Text().textAfterOffset(0, QAccessible::LineBoundary, &start, &end);
  EXPECT_EQ(start, first.size());
  EXPECT_EQ(Text().textBeforeOffset(start, QAccessible::LineBoundary, &start, &end), first);
  // The first character's box lies at the view's top left, and that point finds it.
  const QRect box = Text().characterRect(0);
  const QPoint origin = view->mapToGlobal(QPoint(0, 0));
  EXPECT_GT(box.width(), 0);
  EXPECT_LT(box.left() - origin.x(), 40);  // the margin and the first line's indent
  EXPECT_EQ(box.top(), origin.y());
  EXPECT_EQ(Text().offsetAtPoint(box.center()), 0);
}

// Without a bus nothing is sent (Qt's offscreen windows have none), so the announcements are
// taken by hand here, as the view takes them after each change of its page.
TEST_F(PageAccessibleTest, APageTurnAnnouncesTheNewTextAndANewBookItsName) {
  auto& accessible = static_cast<PageAccessible&>(*page);
  const QString firstPage = All();
  PageAccessible::Announcement told = accessible.TakeAnnouncement();
  // Nothing was told before.
  EXPECT_TRUE(told.nameChanged);
  EXPECT_TRUE(told.textChanged);
  EXPECT_EQ(told.inserted, firstPage);

  view->Controller().Step(false, ViewController::StepUnit::Page);
  EXPECT_NE(All(), firstPage);
  told = accessible.TakeAnnouncement();
  EXPECT_TRUE(told.textChanged);
  EXPECT_EQ(told.removed, firstPage);
  EXPECT_EQ(told.inserted, All());
  EXPECT_FALSE(told.nameChanged);
  EXPECT_EQ(Text().cursorPosition(), 0);

  // Laying the same page out again tells nothing.
  view->Controller().RepaintAll();
  EXPECT_FALSE(accessible.TakeAnnouncement().textChanged);

  view->SetDocument(Open("winding.txt", 100));
  EXPECT_EQ(page->text(QAccessible::Name), "winding.txt");
  EXPECT_TRUE(All().startsWith("Paragraph 100 "));
  told = accessible.TakeAnnouncement();
  EXPECT_TRUE(told.nameChanged);
  EXPECT_TRUE(told.textChanged);
}

TEST_F(PageAccessibleTest, TheProgressBarIsAValueOfTheCharactersRead) {
  QAccessibleInterface* gauge = Gauge();
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->role(), QAccessible::ProgressBar);
  EXPECT_EQ(gauge->parent(), page);
  EXPECT_EQ(page->indexOfChild(gauge), page->childCount() - 2);
  QAccessibleValueInterface* value = gauge->valueInterface();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->maximumValue().toInt(),
            view->Controller().GetDocument()->TextFileFor(0).EndPosition(0));
  const int first = value->currentValue().toInt();
  EXPECT_GT(first, 0);
  view->Controller().Step(false, ViewController::StepUnit::Page);
  EXPECT_GT(value->currentValue().toInt(), first);
  EXPECT_TRUE(gauge->text(QAccessible::Value).endsWith("%"));
  EXPECT_FALSE(gauge->rect().isEmpty());
}

TEST_F(PageAccessibleTest, ANotesBoxIsAToolTipWhileItShows) {
  QAccessibleInterface* note = Note();
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->role(), QAccessible::ToolTip);
  EXPECT_TRUE(note->state().invisible);
  EXPECT_TRUE(note->text(QAccessible::Name).isEmpty());
  ViewController& controller = view->Controller();
  controller.GetDocument()->State().AddBookmark(u"Wind it on Sundays", {0, 4, 0});
  controller.ShowEntryNote(0);
  EXPECT_FALSE(note->state().invisible);
  EXPECT_EQ(note->text(QAccessible::Name), "Wind it on Sundays");
  EXPECT_FALSE(note->rect().isEmpty());
  controller.RepaintAll();  // a page shown anew hides the box
  EXPECT_TRUE(note->state().invisible);
}

TEST_F(PageAccessibleTest, TheSelectionIsTheTextSelectionBothWays) {
  EXPECT_EQ(Text().selectionCount(), 0);
  view->Controller().Select(view->Controller().Formatter()->PageStart(), 9);  // "Paragraph"
  ASSERT_EQ(Text().selectionCount(), 1);
  int start = -1, end = -1;
  Text().selection(0, &start, &end);
  EXPECT_EQ(Text().text(start, end), "Paragraph");
  const int second = static_cast<int>(All().indexOf("Paragraph 2"));
  Text().setSelection(0, second, second + 11);
  EXPECT_EQ(view->Controller().GetSelection().Length(), 11);
  Text().selection(0, &start, &end);
  EXPECT_EQ(Text().text(start, end), "Paragraph 2");
  Text().removeSelection(0);
  EXPECT_EQ(Text().selectionCount(), 0);
}

// Without a bus the view tells it nothing (Qt's offscreen windows have none), so the test does
// by hand what the view does on one; the smoke test under Xvfb hears the focus move.
TEST_F(PageAccessibleTest, ATitledBooksLinkTheKeysMoveToTakesTheFocusAsAChildOfItsOwn) {
  const auto file = settings.Dir().File("links.fb2");
  std::ofstream(file) << R"(<?xml version="1.0" encoding="utf-8"?>
<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0" xmlns:l="http://www.w3.org/1999/xlink">
<description><title-info><book-title>Links and Notes</book-title></title-info></description>
<body><section id="top"><p>See <a l:href="#n1" type="note">note</a> or <a l:href="#top">top</a>.</p>
</section></body>
<body name="notes"><section id="n1"><p>The note text.</p></section></body>
</FictionBook>
)";
  view->SetDocument(Book::Open(FromUtf8(file.string())));
  // The page is named by the book's own title.
  EXPECT_EQ(page->text(QAccessible::Name), "Links and Notes");
  const int children = page->childCount();
  auto& accessible = static_cast<PageAccessible&>(*page);
  const auto focused = [&]() -> QAccessibleInterface* {
    accessible.FocusLink();
    return page->childCount() > children ? page->child(children) : nullptr;
  };

  QTest::keyClick(view, Qt::Key_Tab);
  QAccessibleInterface* note = focused();
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->role(), QAccessible::Link);
  EXPECT_EQ(note->text(QAccessible::Name), "note");
  EXPECT_EQ(note->text(QAccessible::Description), "Note");
  EXPECT_TRUE(note->state().focused);
  EXPECT_EQ(note->parent(), page);
  EXPECT_EQ(page->childCount(), children + 1);
  EXPECT_EQ(page->child(children), note);
  EXPECT_EQ(page->indexOfChild(note), children);
  const QRect box = note->rect();
  EXPECT_TRUE(QRect(view->mapToGlobal(QPoint(0, 0)), view->size()).contains(box));
  EXPECT_EQ(page->childAt(box.center().x(), box.center().y()), note);

  // Shift+Tab goes round to the last link: another child takes the focus.
  const QAccessible::Id noteId = QAccessible::uniqueId(note);
  QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
  QAccessibleInterface* top = focused();
  ASSERT_NE(top, nullptr);
  EXPECT_NE(QAccessible::uniqueId(top), noteId);
  EXPECT_EQ(top->text(QAccessible::Name), "top");
  EXPECT_TRUE(top->text(QAccessible::Description).isEmpty());
  EXPECT_EQ(page->child(children), top);

  // Enter follows it; the new page has no link with the focus.
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_EQ(page->childCount(), children);
  EXPECT_TRUE(top->state().invisible);
  EXPECT_TRUE(top->text(QAccessible::Name).isEmpty());
}

}  // namespace
}  // namespace tovin
