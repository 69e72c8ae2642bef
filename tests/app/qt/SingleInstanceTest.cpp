#include "app/qt/SingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <future>

#include "fakes/TempDir.h"
#include "platform/SettingsStore.h"

namespace tovin {
namespace {

// The later start blocks until the running instance has taken its text, so it runs on a thread
// while this one serves events.
bool HandOverFromAnotherStart(const std::u16string& commandLine, const QString& exe) {
  auto later = std::async(std::launch::async,
                          [&] { return SingleInstance::IsOtherInstanceRunning(commandLine, exe); });
  QElapsedTimer timer;
  timer.start();
  while (later.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready &&
         timer.elapsed() < 10000)
    QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  return later.get();
}

// Tests run in parallel processes: each names its own executable so their sockets differ.
QString ExecutableFor(const char* test) {
  return QStringLiteral("/opt/%1-%2/tovin-reader").arg(QCoreApplication::applicationPid()).arg(test);
}

TEST(SingleInstanceTest, ALaterStartHandsItsCommandLineOverAndEnds) {
  testing::ScopedSettings settings;
  const QString exe = ExecutableFor("handover");
  QStringList received;
  SingleInstance running;
  ASSERT_TRUE(running.Listen(exe));
  QObject::connect(&running, &SingleInstance::HandedOver,
                   [&](const QString& line) { received << line; });

  EXPECT_TRUE(HandOverFromAnotherStart(u"\"/books/Война и мир.fb2\"", exe));
  EXPECT_TRUE(HandOverFromAnotherStart(u"", exe));
  EXPECT_EQ(received, QStringList({QStringLiteral("\"/books/Война и мир.fb2\""), QString()}));

  // A copy installed elsewhere does not see this one.
  EXPECT_FALSE(SingleInstance::IsOtherInstanceRunning(u"x", ExecutableFor("elsewhere")));
}

TEST(SingleInstanceTest, AllowOnlyOneInstanceZeroLetsEveryStartRun) {
  testing::ScopedSettings settings;
  const QString exe = ExecutableFor("allow");
  SingleInstance running;
  ASSERT_TRUE(running.Listen(exe));
  const std::u16string key = u"Software\\Tovin\\tovin-reader\\Parameters";

  SettingsStore::Default().WriteDword(key, u"AllowOnlyOneInstance", 0);
  EXPECT_FALSE(SingleInstance::IsOtherInstanceRunning(u"a.txt", exe));
  // Stored as a string, or non-zero, it means one instance only.
  SettingsStore::Default().WriteString(key, u"AllowOnlyOneInstance", u"0");
  EXPECT_TRUE(HandOverFromAnotherStart(u"a.txt", exe));
  SettingsStore::Default().WriteDword(key, u"AllowOnlyOneInstance", 1);
  EXPECT_TRUE(HandOverFromAnotherStart(u"a.txt", exe));
}

TEST(SingleInstanceTest, NoRunningInstanceMeansThisStartRuns) {
  testing::ScopedSettings settings;
  EXPECT_FALSE(SingleInstance::IsOtherInstanceRunning(u"a.txt", ExecutableFor("none")));
}

}  // namespace
}  // namespace tovin
