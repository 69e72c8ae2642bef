#pragma once

#include <QEventLoop>
#include <QTimer>

namespace tovin::testing {

// Runs an event loop that waits for events, as the reader's does, for a while: idle work that
// runs only when the loop is about to wait gets its turn. For Qt suites only.
inline void RunEventLoopFor(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace tovin::testing
