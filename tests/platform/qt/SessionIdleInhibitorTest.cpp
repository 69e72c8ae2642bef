/*
 * Tests that SessionIdleInhibitor takes and gives back one inhibition over the session bus. The
 * fixture puts a fake screen saver on the bus under the desktop's service name, and the tests
 * compare the cookies it handed out with those it got back. Calls and answers travel through the
 * event loop, so the tests run it with WaitFor before they look at the results.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <vector>

#include "platform/qt/SessionIdleInhibitor.h"

namespace tovin {
namespace {

// The session's screen saver as the desktop offers it, recording the calls.
class FakeScreenSaver : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

 public slots:
  uint Inhibit(const QString& application, const QString& reason) {
    Q_UNUSED(application);
    reasons.push_back(reason);
    // Counts up before answering: with last at 40, the first cookie is 41 and the second 42, which
    // the tests rely on.
    return ++last;
  }
  void UnInhibit(uint cookie) { released.push_back(cookie); }

 public:
  uint last = 40;
  std::vector<QString> reasons;
  std::vector<uint> released;
};

bool WaitFor(const std::function<bool()>& done, int milliseconds = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < milliseconds)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Asked once more, so that a condition met by the last round of events still counts after the
  // time is up.
  return done();
}

// Runs where a session bus is (CTest starts one for this suite with dbus-run-session).
class SessionIdleInhibitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here leaves out the test's body but not TearDown, which therefore checks the
    // connection itself.
    if (!bus.isConnected()) GTEST_SKIP() << "no session bus";
  }
  void Serve() {
    // The object goes up before the name, so whoever sees the service finds the object there. The
    // slots' names are the D-Bus method names.
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                   QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
  }
  void TearDown() override {
    if (!bus.isConnected()) return;
    // The bus outlives the fixture: a name left behind would serve the next test too, and one of
    // them needs it unserved.
    bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
  }

  QDBusConnection bus = QDBusConnection::sessionBus();
  FakeScreenSaver saver;
};

TEST_F(SessionIdleInhibitorTest, HoldsAnInhibitionUntilReleased) {
  Serve();
  SessionIdleInhibitor inhibitor(QStringLiteral("reading"));
  inhibitor.Inhibit();
  inhibitor.Inhibit();  // one inhibition, however often asked
  ASSERT_TRUE(WaitFor([&] { return inhibitor.Holding(); }));
  EXPECT_EQ(saver.reasons, (std::vector<QString>{QStringLiteral("reading")}));
  inhibitor.Release();
  // Holding turns false at once, with no events run; only the call to the screen saver has to be
  // waited for.
  EXPECT_FALSE(inhibitor.Holding());
  ASSERT_TRUE(WaitFor([&] { return !saver.released.empty(); }));
  EXPECT_EQ(saver.released, (std::vector<uint>{41}));
}

TEST_F(SessionIdleInhibitorTest, AReleaseBeforeTheAnswerStillReleases) {
  Serve();
  {
    SessionIdleInhibitor inhibitor(QStringLiteral("reading"));
    inhibitor.Inhibit();
    // No events have run since Inhibit, so the cookie is not known yet. The release has to follow
    // once the answer brings 41.
    inhibitor.Release();
    ASSERT_TRUE(WaitFor([&] { return !saver.released.empty(); }));
    EXPECT_FALSE(inhibitor.Holding());
    inhibitor.Inhibit();
    ASSERT_TRUE(WaitFor([&] { return inhibitor.Holding(); }));
  }
  // Destroyed while holding: released as well.
  ASSERT_TRUE(WaitFor([&] { return saver.released.size() == 2; }));
  EXPECT_EQ(saver.released, (std::vector<uint>{41, 42}));
}

TEST_F(SessionIdleInhibitorTest, WithoutTheServiceNothingHappens) {
  SessionIdleInhibitor inhibitor(QStringLiteral("reading"));
  inhibitor.Inhibit();
  // The condition is never met, so this simply runs events for the full 300 ms.
  WaitFor([] { return false; }, 300);  // the bus answers that nobody serves the name
  EXPECT_FALSE(inhibitor.Holding());
  inhibitor.Release();
}

}  // namespace
}  // namespace tovin

#include "SessionIdleInhibitorTest.moc"
