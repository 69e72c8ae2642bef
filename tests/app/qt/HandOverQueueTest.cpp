/*
 * Checks that paths offered during a modal dialog wait until it closes, then open in the order
 * offered, with their errors joined into one box. Everything happens in nested event loops: a zero
 * timer does the offering from inside exec(), and a repeating timer accepts message boxes so that
 * a modal one cannot hold the test up.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include "app/qt/HandOverQueue.h"
#include "fakes/EventLoopFor.h"
#include "platform/ErrorReport.h"
#include "platform/qt/MessageBoxErrorSink.h"
#include "platform/qt/QtConvert.h"

namespace tovin {
namespace {

TEST(HandOverQueueTest, PathsWaitWhileADialogIsOpenAndTheirErrorsComeInOneBox) {
  InstallMessageBoxErrorSink({});
  QStringList opened, boxes;
  HandOverQueue queue([&](const std::u16string& path) {
    opened << ToQString(path);
    ReportError(u"Can't open file '%s'", path);
  });
  QTimer acceptBoxes;
  QObject::connect(&acceptBoxes, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxes << box->text();
      box->accept();
    }
  });
  acceptBoxes.start(5);

  QDialog dialog;
  QTimer::singleShot(0, [&] {
    for (const char16_t* path : {u"/a.txt", u"/b.txt", u"/c.txt"}) queue.Offer(path);
    testing::RunEventLoopFor(50);
    EXPECT_TRUE(opened.isEmpty()) << "nothing opens while the dialog is open";
    dialog.reject();
  });
  dialog.exec();
  testing::RunEventLoopFor(50);
  SetErrorSink({});
  EXPECT_EQ(opened, QStringList({"/a.txt", "/b.txt", "/c.txt"}));
  // A single entry proves a single box; a box for each path would give three.
  EXPECT_EQ(boxes, QStringList{"Can't open file '/a.txt'\nCan't open file '/b.txt'\n"
                               "Can't open file '/c.txt'"});
}

}  // namespace
}  // namespace tovin
