/*
 * Checks that termination signals lead to the quit callback from the event loop and not from the
 * signal handler, and that a second one ends a process whose loop is stuck. The handlers last as
 * long as the QuitOnSignals object.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/qt/QuitOnSignals.h"
#include "fakes/EventLoopFor.h"

namespace tovin {
namespace {

TEST(QuitOnSignalsTest, TermHangUpAndInterruptRunTheQuitFromTheEventLoop) {
  int quits = 0;
  {
    QuitOnSignals handlers([&] { ++quits; });
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
      SCOPED_TRACE(signal);
      const int before = quits;
      raise(signal);
      EXPECT_EQ(quits, before) << "not inside the handler";
      testing::RunEventLoopFor(20);
      EXPECT_EQ(quits, before + 1);
    }
  }
  // Afterwards the signals are the system's again.
  struct sigaction current {};
  sigaction(SIGTERM, nullptr, &current);
  EXPECT_EQ(current.sa_handler, SIG_DFL);
}

TEST(QuitOnSignalsTest, ASecondSignalWhileTheLoopIsBusyEndsTheProcess) {
  // A child process takes the deadly signal. Exit code 3 would mean the callback ran, 4 that the
  // second signal was survived.
  pid_t child = fork();
  if (child == 0) {
    QuitOnSignals handlers([] { _exit(3); });
    raise(SIGTERM);
    raise(SIGTERM);  // the loop never ran
    _exit(4);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

}  // namespace
}  // namespace tovin
