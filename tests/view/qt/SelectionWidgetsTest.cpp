/*
 * Drives the context menu, the find dialog and the text view's copy command with synthetic Qt
 * input and checks what each gives back. RunMenu serves the menu cases: it queues the input first,
 * then enters the menu, which does not return until that input closes it with a command id. The
 * copy test needs a real book file under temporary settings and a shown window, since its drag is
 * given in widget coordinates.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "fakes/TempDir.h"
#include "layout/DrawContext.h"
#include "layout/FontCache.h"
#include "platform/Utf.h"
#include "platform/qt/QtConvert.h"
#include "records/Book.h"
#include "resources/CommandIds.h"
#include "view/ContextMenuWindow.h"
#include "view/ViewController.h"
#include "view/qt/CTextView.h"
#include "view/qt/ContextMenuWidget.h"
#include "view/qt/FindDialog.h"

namespace tovin {
namespace {

// Runs the menu over a shown widget while act drives it; answers the menu's command.
unsigned RunMenu(QWidget& parent, const std::function<void(QWidget&)>& act) {
  ContextMenuWindow menu({{u"Copy", command::kCopy}, {u"Add bookmark...", command::kAddBookmark}},
                         0);
  {
    // The inner scope ends the surface and its drawing context before the menu runs.
    QtDrawingSurface surface;
    DrawContext dc(surface, FontCache::Instance());
    menu.Measure(dc, {0, 0, parent.width(), parent.height()});
  }
  // Must be queued before RunContextMenu: the zero timer fires from the event loop that runs
  // inside that call, when the widget already exists as a child of parent. Started afterwards,
  // nothing would close the menu. Capturing act by reference holds, as the lambda runs before
  // RunMenu returns.
  QTimer::singleShot(0, &parent, [&] {
    auto* widget = parent.findChild<ContextMenuWidget*>();
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isVisible());
    act(*widget);
  });
  return RunContextMenu(menu, menu.Place({20, 20}, {0, 0, parent.width(), parent.height()}),
                        &parent);
}

TEST(ContextMenuWidgetTest, KeysAndClicksChooseAndEscapeCancels) {
  QWidget parent;
  parent.resize(300, 200);
  parent.show();
  QApplication::processEvents();
  // End moves to the last of the two entries and Return chooses it, hence the bookmark command.
  EXPECT_EQ(RunMenu(parent,
                    [](QWidget& menu) {
                      QTest::keyClick(&menu, Qt::Key_End);
                      QTest::keyClick(&menu, Qt::Key_Return);
                    }),
            command::kAddBookmark);
  // Escape closes the menu without a choice, which is answered as 0.
  EXPECT_EQ(RunMenu(parent, [](QWidget& menu) { QTest::keyClick(&menu, Qt::Key_Escape); }), 0u);
  // The point (8, 8) lies within the first entry.
  EXPECT_EQ(
      RunMenu(parent,
              [](QWidget& menu) { QTest::mouseClick(&menu, Qt::LeftButton, {}, QPoint(8, 8)); }),
      command::kCopy);
  EXPECT_FALSE(parent.findChild<ContextMenuWidget*>());  // gone after each run
}

TEST(FindDialogTest, ShowsThePresetsAndAnswersTheEdits) {
  FindDialog dialog(u"Clock\r\nsecond paragraph", true);
  // The fields are found by object name, so renaming them in the dialog makes these lookups answer
  // null.
  auto* text = dialog.findChild<QLineEdit*>(QStringLiteral("text"));
  auto* matchCase = dialog.findChild<QCheckBox*>(QStringLiteral("matchCase"));
  ASSERT_TRUE(text && matchCase);
  EXPECT_EQ(text->text(), QStringLiteral("Clock"));  // only what one paragraph can match
  EXPECT_TRUE(matchCase->isChecked());
  text->setText(QStringLiteral("spring"));
  matchCase->setChecked(false);
  EXPECT_EQ(dialog.Text(), u"spring");
  EXPECT_FALSE(dialog.MatchCase());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Find text"));
}

TEST(CTextViewCopyTest, CopyFillsTheClipboard) {
  testing::ScopedSettings settings;
  const auto file = settings.Dir().File("copy.txt");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before Book::Open reads it.
  std::ofstream(file) << "Tick tock.\nThe clock.\n";
  QMainWindow window;
  window.resize(400, 300);
  auto* view = new CTextView;
  window.setCentralWidget(view);
  window.show();
  // Lets the show and resize events through, so that the view has its size before the document and
  // the mouse positions depend on it.
  QApplication::processEvents();
  view->SetDocument(Book::Open(FromUtf8(file.string())));
  QApplication::clipboard()->clear();
  // A drag over the first line; the menu it opens is closed at once.
  QTimer::singleShot(0, view, [view] {
    if (auto* menu = view->findChild<ContextMenuWidget*>()) QTest::keyClick(menu, Qt::Key_Escape);
  });
  // Both ends stay at y 5, in the first line, while x runs from 2 to 380, past the end of the
  // text. The selection is thus that whole line and nothing of the second.
  QTest::mousePress(view, Qt::LeftButton, {}, QPoint(2, 5));
  QTest::mouseMove(view, QPoint(380, 5));
  QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(380, 5));
  // Stops here if the drag selected nothing, so a later clipboard mismatch points at the copying.
  ASSERT_GT(view->Controller().GetSelection().Length(), 0);
  view->OnCommand(command::kCopy);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Tick tock."));
}

}  // namespace
}  // namespace tovin
