/*
 * Checks that SIGTERM and SIGHUP reach the quit callback through the event loop, not inside raise,
 * and that destroying QuitOnSignals gives SIGTERM its default action back.
 */
#include "app/qt/QuitOnSignals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "fakes/EventLoopFor.h"

namespace tovin {
namespace {

TEST(QuitOnSignalsTest, TermAndHangUpRunTheQuitFromTheEventLoop) {
  int quits = 0;
  {
    QuitOnSignals handlers([&] { ++quits; });
    raise(SIGTERM);
    EXPECT_EQ(quits, 0) << "not inside the handler";
    testing::RunEventLoopFor(20);
    EXPECT_EQ(quits, 1);
    raise(SIGHUP);
    raise(SIGHUP);
    testing::RunEventLoopFor(20);
    // Two signals raised before the loop runs may merge into one call, so one more quit is enough.
    EXPECT_GE(quits, 2);
  }
  // Afterwards the signals are the system's again.
  struct sigaction current {};
  sigaction(SIGTERM, nullptr, &current);
  EXPECT_EQ(current.sa_handler, SIG_DFL);
}

}  // namespace
}  // namespace tovin
