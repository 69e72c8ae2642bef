/*
 * Checks the error sink that shows reported errors in message boxes. A box runs its own event loop
 * inside ReportError, so each test starts a timer first, which finds the box from within that
 * loop, reads it and accepts it; otherwise ReportError would not return. The tests install the
 * sink at the start and remove it with SetErrorSink at the end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <utility>

#include "platform/ErrorReport.h"
#include "platform/qt/MessageBoxErrorSink.h"

namespace tovin {
namespace {

TEST(MessageBoxErrorSinkTest, ShowsACriticalBoxCaptionedErrorOwnedByTheMainWindow) {
  QWidget mainWindow;
  InstallMessageBoxErrorSink([&]() -> QWidget* { return &mainWindow; });
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QWidget* owner = nullptr;
  // Queued before the report, this runs once the box's event loop turns.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    caption = box->windowTitle();
    text = box->text();
    icon = box->icon();
    owner = box->parentWidget();
    box->accept();
  });
  ReportError(u"Can't open file '%s'", u"/books/missing.fb2");
  // The sink's lambda refers to mainWindow, so it must be removed before the window is destroyed.
  SetErrorSink({});
  EXPECT_EQ(caption, "Error");
  EXPECT_EQ(text, "Can't open file '/books/missing.fb2'");
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(owner, &mainWindow);
}

// Accepts every error box as it appears and records its text and how many boxes were open.
class BoxWatcher {
 public:
  BoxWatcher() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      // Boxes stacked on one another would count as two or more here.
      int open = 0;
      for (QWidget* widget : QApplication::topLevelWidgets())
        open += qobject_cast<QMessageBox*>(widget) && widget->isVisible();
      mostOpen = std::max(mostOpen, open);
      texts << box->text();
      // The exchange empties onBox before calling it, so a later tick cannot run it again.
      if (onBox) std::exchange(onBox, {})();
      box->accept();
    });
    timer_.start(5);
  }
  QStringList texts;
  int mostOpen = 0;
  std::function<void()> onBox;  // runs once, inside the first box's event loop

 private:
  QTimer timer_;
};

TEST(MessageBoxErrorSinkTest, ErrorsReportedWhileABoxIsOpenWaitAndComeTogether) {
  InstallMessageBoxErrorSink({});
  BoxWatcher watcher;
  bool returned = false;
  watcher.onBox = [&] {
    for (int i = 0; i < 300; ++i) ReportError(u"Can't open file '%s'", u"/books/missing.fb2");
    for (int i = 0; i < 7; ++i) ReportError(u"Can't open file '/books/%d.txt'", i);
    // Reached only when all 307 reports have returned while the first box is still open.
    returned = true;
  };
  ReportError(u"first");
  SetErrorSink({});
  EXPECT_TRUE(returned);
  EXPECT_EQ(watcher.mostOpen, 1);
  ASSERT_EQ(watcher.texts.size(), 2);
  EXPECT_EQ(watcher.texts[0], "first");
  EXPECT_EQ(watcher.texts[1],
            "Can't open file '/books/missing.fb2'\nCan't open file '/books/0.txt'\n"
            "Can't open file '/books/1.txt'\nCan't open file '/books/2.txt'\n"
            "Can't open file '/books/3.txt'\n... and 3 more.");
}

TEST(MessageBoxErrorSinkTest, AHoldShowsItsErrorsInOneBoxWhenItEnds) {
  InstallMessageBoxErrorSink({});
  BoxWatcher watcher;
  {
    // The box appears when the hold is destroyed at the end of the block, which must come before
    // the sink is removed.
    ErrorBoxHold hold;
    ReportError(u"one");
    ReportError(u"two");
    ReportError(u"one");
    EXPECT_TRUE(watcher.texts.isEmpty());
  }
  SetErrorSink({});
  EXPECT_EQ(watcher.texts, QStringList{QStringLiteral("one\ntwo")});
}

}  // namespace
}  // namespace tovin
