#include "platform/qt/MessageBoxErrorSink.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "platform/ErrorReport.h"

namespace tovin {
namespace {

TEST(MessageBoxErrorSinkTest, ShowsACriticalBoxCaptionedErrorOwnedByTheMainWindow) {
  QWidget mainWindow;
  InstallMessageBoxErrorSink([&]() -> QWidget* { return &mainWindow; });
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QWidget* owner = nullptr;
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
  SetErrorSink({});
  EXPECT_EQ(caption, "Error");
  EXPECT_EQ(text, "Can't open file '/books/missing.fb2'");
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(owner, &mainWindow);
}

}  // namespace
}  // namespace tovin
