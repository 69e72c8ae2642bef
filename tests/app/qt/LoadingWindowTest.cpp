/*
 * Checks the window that reports loading progress: its caption, place and numbers, its painting
 * while no event loop runs, and its staying hidden for a quick parse. The factory's progress
 * object owns the window's lifetime, although the window is also a child of the main one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "app/qt/LoadingWindow.h"

namespace tovin {
namespace {

TEST(LoadingWindowTest, HiddenUntilShownThenTitledAndCounting) {
  QWidget mainWindow;
  mainWindow.setGeometry(100, 100, 800, 600);
  LoadingWindow window(u"/books/war.txt", &mainWindow);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Loading /books/war.txt..."));
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.parentWidget(), &mainWindow);
  // A little slack, since QRect's centre is rounded to whole pixels.
  EXPECT_LE((window.geometry().center() - mainWindow.geometry().center()).manhattanLength(), 2);

  window.SetRange(1000);
  window.SetProgress(250);
  auto* bar = window.findChild<QProgressBar*>(QStringLiteral("1038"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->maximum(), 1000);
  EXPECT_EQ(bar->value(), 250);
  window.ShowNow();
  EXPECT_TRUE(window.isVisible());
  window.SetTextNow(u"120 KB  35 KB/s");
  EXPECT_EQ(window.Text(), QStringLiteral("120 KB  35 KB/s"));
}

// Painted as soon as it appears, and the reader's own window with it, though the event loop does
// not run while parsing; timers and hand-overs still wait for the loop.
TEST(LoadingWindowTest, ShowingPaintsTheWindowsButRunsNoTimer) {
  struct Owner : QWidget {
    int paints = 0;
    void paintEvent(QPaintEvent*) override { ++paints; }
  } owner;
  owner.setGeometry(100, 100, 400, 300);
  owner.show();
  bool fired = false;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { fired = true; });
  timer.start(1);
  // By now the 1 ms timer is overdue, so any full turn of the event loop would fire it.
  QThread::msleep(5);
  LoadingWindow window(u"big.txt", &owner);
  window.ShowNow();
  EXPECT_TRUE(window.windowHandle() && window.windowHandle()->isExposed());
  EXPECT_GT(owner.paints, 0);
  window.SetTextNow(u"1 KB  1 KB/s");
  EXPECT_FALSE(fired);
  // Proves the timer was ready all along and that only the missing loop kept it from firing.
  QCoreApplication::processEvents();
  EXPECT_TRUE(fired);
}

TEST(LoadingWindowTest, AQuickParseNeverShowsIt) {
  QWidget mainWindow;
  LoadProgressFactory factory = LoadingWindowFactory([&] { return &mainWindow; });
  std::unique_ptr<LoadProgress> progress = factory(u"short.txt");
  progress->Begin(1 << 20);
  // 1 MiB in steps of 4096 makes 256 updates, which pass in far too short a time for the window to
  // be wanted.
  for (std::uint32_t done = 0; done < (1u << 20); done += 4096) progress->Update(done);
  auto* window = mainWindow.findChild<LoadingWindow*>();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->isVisible());
  // Ending the progress must take the window along, well before its parent is destroyed.
  progress.reset();
  EXPECT_EQ(mainWindow.findChild<LoadingWindow*>(), nullptr);
}

}  // namespace
}  // namespace tovin
