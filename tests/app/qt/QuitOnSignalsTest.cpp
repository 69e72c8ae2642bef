#include "app/qt/QuitOnSignals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QEventLoop>
#include <QTimer>

namespace tovin {
namespace {

void Spin(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

TEST(QuitOnSignalsTest, TermAndHangUpRunTheQuitFromTheEventLoop) {
  int quits = 0;
  {
    QuitOnSignals handlers([&] { ++quits; });
    raise(SIGTERM);
    EXPECT_EQ(quits, 0) << "not inside the handler";
    Spin(20);
    EXPECT_EQ(quits, 1);
    raise(SIGHUP);
    raise(SIGHUP);
    Spin(20);
    EXPECT_GE(quits, 2);
  }
  // Afterwards the signals are the system's again.
  struct sigaction current {};
  sigaction(SIGTERM, nullptr, &current);
  EXPECT_EQ(current.sa_handler, SIG_DFL);
}

}  // namespace
}  // namespace tovin
