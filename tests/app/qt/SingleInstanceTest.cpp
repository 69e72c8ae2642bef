/*
 * Checks that one reader runs per executable and settings folder: the first start listens on a
 * local socket, a later one sends its command line there and ends, and a start that gets no answer
 * goes on by itself. The running instance lives on the test's thread, so that thread must serve
 * events while a later start blocks on another. ScopedSettings has to be in place before a socket
 * path is asked for, since the path depends on the settings folder. Forked children play the peers
 * that need another user or their own file handles.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <functional>
#include <future>
#include <memory>

#include "app/qt/SingleInstance.h"
#include "fakes/EventLoopFor.h"
#include "fakes/RecordingErrorSink.h"
#include "fakes/TempDir.h"
#include "platform/SettingsStore.h"

namespace tovin {
namespace {

// The later start blocks until the running instance has taken its text, so it runs on a thread
// while this one serves events.
bool HandOverFromAnotherStart(const std::u16string& commandLine, const QString& exe) {
  // Capturing by reference is fine because get() below waits for the thread before the arguments
  // go away.
  auto later = std::async(std::launch::async,
                          [&] { return SingleInstance::IsOtherInstanceRunning(commandLine, exe); });
  QElapsedTimer timer;
  timer.start();
  // The ten seconds end only the serving of events; get() still waits for the other start to
  // finish.
  while (later.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready &&
         timer.elapsed() < 10000)
    QCoreApplication::processEvents();
  // One more round delivers what arrived just as the other start was finishing.
  QCoreApplication::processEvents();
  return later.get();
}

// Tests run in parallel processes: each names its own executable so their sockets differ.
QString ExecutableFor(const char* test) {
  // Gives for example /opt/4242-handover/tovin-reader. Nothing is created there; the path only
  // serves to tell sockets apart.
  return QStringLiteral("/opt/%1-%2/tovin-reader")
      .arg(QCoreApplication::applicationPid())
      .arg(test);
}

// Clients of the running instance's socket that send nothing yet.
std::vector<std::unique_ptr<QLocalSocket>> ConnectClients(const QString& exe, int count) {
  std::vector<std::unique_ptr<QLocalSocket>> clients;
  for (int i = 0; i < count; ++i) {
    clients.push_back(std::make_unique<QLocalSocket>());
    clients.back()->connectToServer(SingleInstance::SocketPath(exe));
    // The system completes a connection before the server accepts it, so callers must still run
    // the event loop for the instance to notice its clients.
    EXPECT_TRUE(clients.back()->waitForConnected(1000));
  }
  return clients;
}

// A running instance that records what later starts hand it.
struct RecordingInstance {
  explicit RecordingInstance(HandOverLimits limits = {}) : instance(limits) {
    // Connected in the constructor, before Listen can be called, so that no hand-over is missed.
    // The lambda holds this, so the object must stay where it was made.
    QObject::connect(&instance, &SingleInstance::HandedOver,
                     [this](const QString& line) { received << line; });
  }
  SingleInstance instance;
  QStringList received;
};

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
  // An empty command line is still handed over, as an empty string, and counts as a hand-over of
  // its own.
  EXPECT_EQ(received, QStringList({QStringLiteral("\"/books/Война и мир.fb2\""), QString()}));

  // A copy installed elsewhere does not see this one.
  EXPECT_FALSE(SingleInstance::IsOtherInstanceRunning(u"x", ExecutableFor("elsewhere")));
}

TEST(SingleInstanceTest, EachSettingsFolderHasItsOwnInstance) {
  const QString exe = ExecutableFor("profiles");
  testing::ScopedSettings first;
  const QString firstSocket = SingleInstance::SocketPath(exe);
  RecordingInstance running;
  ASSERT_TRUE(running.instance.Listen(exe));
  {
    // While it lives the settings folder is another one, and the same executable gets another
    // socket.
    testing::ScopedSettings second;
    EXPECT_NE(SingleInstance::SocketPath(exe), firstSocket);
    testing::RecordingErrorSink errors;
    EXPECT_FALSE(HandOverFromAnotherStart(u"other.txt", exe));
    // No message means the start found no instance at all, as opposed to finding one that failed
    // to answer.
    EXPECT_TRUE(errors.messages.empty());
    // The second profile's own instance runs beside the first.
    SingleInstance beside;
    EXPECT_TRUE(beside.Listen(exe));
  }
  EXPECT_TRUE(running.received.isEmpty());
}

TEST(SingleInstanceTest, AnInstanceThatDoesNotAnswerLeavesTheStartToOpenTheBook) {
  testing::ScopedSettings settings;
  const QString exe = ExecutableFor("mute");
  const std::vector<std::u16string> said = {
      u"The running reader did not answer. The book is opened in a new window."};
  {
    // Every place is taken by clients that hold their connections: the start is turned away.
    RecordingInstance running({.recordTimeoutMs = 60000, .maxClients = 3});
    ASSERT_TRUE(running.instance.Listen(exe));
    const auto clients = ConnectClients(exe, 3);
    // Gives the instance time to accept all three before the start comes along.
    testing::RunEventLoopFor(50);
    testing::RecordingErrorSink errors;
    EXPECT_FALSE(HandOverFromAnotherStart(u"book.txt", exe));
    EXPECT_EQ(errors.messages, said);
    EXPECT_TRUE(running.received.isEmpty());
  }
  // A server that takes the connection and never reads from it.
  QLocalServer mute;
  // Listening fails if a socket file already stands at the path, so a leftover is removed first.
  QLocalServer::removeServer(SingleInstance::SocketPath(exe));
  ASSERT_TRUE(mute.listen(SingleInstance::SocketPath(exe)));
  testing::RecordingErrorSink errors;
  auto later = std::async(std::launch::async, [&] {
    return SingleInstance::IsOtherInstanceRunning(u"book.txt", exe, 200);
  });
  while (later.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
    QCoreApplication::processEvents();
  EXPECT_FALSE(later.get());
  // Both kinds of silence end in the same single message.
  EXPECT_EQ(errors.messages, said);
}

TEST(SingleInstanceTest, AllowOnlyOneInstanceZeroLetsEveryStartRun) {
  testing::ScopedSettings settings;
  const QString exe = ExecutableFor("allow");
  SingleInstance running;
  ASSERT_TRUE(running.Listen(exe));
  const std::u16string key = u"Software\\Tovin\\tovin-reader\\Parameters";

  SettingsStore::Default().WriteDword(key, u"AllowOnlyOneInstance", 0);
  // False although an instance is listening: a stored number 0 switches the hand-over off.
  EXPECT_FALSE(SingleInstance::IsOtherInstanceRunning(u"a.txt", exe));
  // Stored as a string, or non-zero, it means one instance only.
  SettingsStore::Default().WriteString(key, u"AllowOnlyOneInstance", u"0");
  // The text "0" is not the number 0, so the start hands over as usual.
  EXPECT_TRUE(HandOverFromAnotherStart(u"a.txt", exe));
  SettingsStore::Default().WriteDword(key, u"AllowOnlyOneInstance", 1);
  EXPECT_TRUE(HandOverFromAnotherStart(u"a.txt", exe));
}

TEST(SingleInstanceTest, NoRunningInstanceMeansThisStartRuns) {
  testing::ScopedSettings settings;
  EXPECT_FALSE(SingleInstance::IsOtherInstanceRunning(u"a.txt", ExecutableFor("none")));
}

// Sets (or, with nullptr, removes) an environment variable for the test's duration.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied before the variable is changed, since getenv's pointer may not survive that. An empty
    // optional records that the variable was not set, which differs from its being set to nothing.
    if (const char* old = std::getenv(name)) previous_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { previous_ ? setenv(name_, previous_->c_str(), 1) : unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* name_;
  std::optional<std::string> previous_;
};

// What the tests need to know of a folder; the defaults describe a path that does not exist.
struct FolderState {
  bool directory = false;
  bool link = false;
  bool ours = false;
  unsigned mode = 0;
};

FolderState StateOf(const QString& folder) {
  struct stat info {};
  // lstat looks at the link itself; stat would follow it and report the folder it points to.
  if (lstat(QFile::encodeName(folder).constData(), &info) != 0) return {};
  // The mask keeps the setuid, setgid and sticky bits too, so a comparison with 0700 also demands
  // that those are off.
  return {S_ISDIR(info.st_mode), S_ISLNK(info.st_mode), info.st_uid == getuid(),
          static_cast<unsigned>(info.st_mode & 07777)};
}

// Without a session runtime folder, the usual name in the temporary folder may have been made
// first by another local user; the socket then goes to a private folder of our own.
TEST(SingleInstanceTest, WithoutARuntimeFolderOnlyAPrivateFolderIsUsed) {
  testing::ScopedSettings settings;
  const QString exe = ExecutableFor("runtime");
  struct Case {
    const char* what;
    std::function<void(const std::string& usual, const std::string& elsewhere)> prepare;
  };
  std::vector<Case> cases = {
      {"missing", [](auto&, auto&) {}},
      {"a link to another folder",
       [](auto& usual, auto& elsewhere) {
         ASSERT_EQ(symlink(elsewhere.c_str(), usual.c_str()), 0);
       }},
      {"open to everyone",
       [](auto& usual, auto&) {
         ASSERT_EQ(mkdir(usual.c_str(), 0777), 0);
         // mkdir's mode is cut by the umask, for example to 0755, so the open mode is set again
         // explicitly.
         ASSERT_EQ(chmod(usual.c_str(), 0777), 0);
       }},
  };
  // Giving a folder to another user takes root, so this case is left out for ordinary users.
  if (geteuid() == 0)
    cases.push_back({"another user's", [](auto& usual, auto&) {
                       ASSERT_EQ(mkdir(usual.c_str(), 0700), 0);
                       ASSERT_EQ(chown(usual.c_str(), 65534, 65534), 0);
                     }});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir temp;
    // Declared after temp, so the variables are restored before the folder is removed.
    ScopedEnv tmpdir("TMPDIR", temp.Path().c_str());
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    const std::string usual = temp.File("tovin-runtime-" + std::to_string(getuid()));
    const std::string elsewhere = temp.File("attacker");
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    c.prepare(usual, elsewhere);
    // Taken before the first SocketPath call, to compare with afterwards.
    const FolderState before = StateOf(QString::fromStdString(usual));

    // The attacker listens where the usual folder would put the socket.
    const QString socketName = QFileInfo(SingleInstance::SocketPath(exe)).fileName();
    QLocalServer attacker;
    attacker.listen(QString::fromStdString(elsewhere) + '/' + socketName);
    if (before.directory) attacker.listen(QString::fromStdString(usual) + '/' + socketName);

    const QString folder = QFileInfo(SingleInstance::SocketPath(exe)).path();
    // Later starts can find the instance only if the fallback folder stays the same from call to
    // call.
    EXPECT_EQ(SingleInstance::SocketPath(exe), folder + '/' + socketName) << "the same every start";
    FolderState used = StateOf(folder);
    EXPECT_TRUE(used.directory && used.ours && used.mode == 0700) << folder.toStdString();
    if (std::string(c.what) != "missing") {
      EXPECT_NE(folder.toStdString(), usual);
      // The fallback keeps the usual name and adds a hyphen and more, as in tovin-runtime-1000-...
      EXPECT_TRUE(folder.toStdString().starts_with(usual + "-")) << folder.toStdString();
      FolderState after = StateOf(QString::fromStdString(usual));
      EXPECT_EQ(after.mode, before.mode) << "the other folder is left as it was";
    }
    EXPECT_FALSE(SingleInstance::IsOtherInstanceRunning(u"private-diary.txt", exe));
    // A connection shows as pending only after the event loop has run.
    testing::RunEventLoopFor(20);
    EXPECT_FALSE(attacker.hasPendingConnections());
  }
}

// A server of another user on our socket path (as root can make) is not handed anything.
TEST(SingleInstanceTest, ALaterStartHandsNothingToAnotherUsersServer) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a server as another user";
  testing::ScopedSettings settings;
  const QString exe = ExecutableFor("peer");
  const QByteArray path = QFile::encodeName(SingleInstance::SocketPath(exe));
  // The child writes one byte here when it is listening, so that the start below does not come too
  // early.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    // Bound as root in our folder, listening as nobody: the peer credentials are the listener's.
    int server = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.constData());
    unlink(address.sun_path);
    // The order matters: the socket file is made while still root, and the group is changed before
    // the user, because afterwards the process may no longer change it.
    if (bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        setgid(65534) != 0 || setuid(65534) != 0 || listen(server, 4) != 0)
      _exit(3);
    if (write(ready[1], "r", 1) != 1) _exit(3);
    pollfd waiting{server, POLLIN, 0};
    if (poll(&waiting, 1, 5000) != 1) _exit(2);
    int client = accept(server, nullptr, nullptr);
    pollfd reading{client, POLLIN, 0};
    char byte = 0;
    // A connection closed without data also wakes poll, but then read returns 0 and the exit code
    // is 0. Only a byte that really arrived gives 1.
    _exit(poll(&reading, 1, 2000) == 1 && read(client, &byte, 1) == 1 ? 1 : 0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_FALSE(SingleInstance::IsOtherInstanceRunning(u"private-diary.txt", exe));
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the path was sent; 2: no connection; 3: no server";
  unlink(path.constData());
}

TEST(SingleInstanceTest, SilentOrSurplusClientsAreDroppedAndHandOversStillArrive) {
  testing::ScopedSettings settings;
  const QString exe = ExecutableFor("silent");
  // Ten clients meet four places. After 100 ms the six surplus ones are gone; after 500 ms the 300
  // ms record timeout has cleared the other four.
  RecordingInstance running({.recordTimeoutMs = 300, .maxClients = 4, .relistenMs = 100});
  ASSERT_TRUE(running.instance.Listen(exe));
  // Each says its record has five code units, sends half of one and stays silent.
  const auto clients = ConnectClients(exe, 10);
  // The length is passed because the text contains zero bytes. The literal is split since "a" is a
  // hex digit and would otherwise join the escape before it.
  for (const auto& client : clients)
    client->write(
        "\x05\x00\x00\x00"
        "a",
        5);
  auto connected = [&] {
    return std::count_if(clients.begin(), clients.end(), [](auto& client) {
      return client->state() == QLocalSocket::ConnectedState;
    });
  };
  testing::RunEventLoopFor(100);
  EXPECT_EQ(connected(), 4);
  testing::RunEventLoopFor(400);
  EXPECT_EQ(connected(), 0);
  // With the places free again, a proper start gets through, and nothing of the half-sent records
  // is received.
  EXPECT_TRUE(HandOverFromAnotherStart(u"book.txt", exe));
  EXPECT_EQ(running.received, QStringList{QStringLiteral("book.txt")});
}

// Counts this process's open handles by listing them.
int OpenFileHandles() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir)) ++count;
    closedir(dir);
    count -= 3;  // ".", ".." and the listing's own handle
  }
  return count;
}

TEST(SingleInstanceTest, AfterAnAcceptErrorTheSocketIsMadeAgain) {
  testing::ScopedSettings settings;
  const QString exe = ExecutableFor("accept");
  // 32 places for eight clients, so that the handle limit and not the client limit is what stops
  // the accepting.
  RecordingInstance running({.recordTimeoutMs = 200, .maxClients = 32, .relistenMs = 100});
  ASSERT_TRUE(running.instance.Listen(exe));
  const QByteArray path = QFile::encodeName(SingleInstance::SocketPath(exe));

  // Keeps the child waiting: its read ends when the parent closes the writing end.
  int hold[2];
  ASSERT_EQ(pipe(hold), 0);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  pid_t child = fork();
  if (child == 0) {
    // Clients that connect and wait, from a process with its own handles.
    close(hold[1]);
    for (int i = 0; i < 8; ++i) {
      int client = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.constData());
      if (connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(1);
    }
    char byte = 0;
    _exit(read(hold[0], &byte, 1) == 0 ? 0 : 1);
  }
  // Closed before the handles are counted; closing it later would free one more than the two
  // intended.
  close(hold[0]);
  // Room for two more handles: accepting the third client fails.
  rlimit low = saved;
  // Only the soft limit is lowered. The hard one stays, so the saved value can be put back without
  // privileges.
  low.rlim_cur = static_cast<rlim_t>(OpenFileHandles() + 2);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  testing::RunEventLoopFor(150);
  // Restored before the checks, as the hand-over below needs handles of its own.
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  // End of file reaches the child, which exits and drops its eight connections.
  close(hold[1]);
  waitpid(child, nullptr, 0);
  // Longer than both the 200 ms record timeout and the 100 ms wait before listening again.
  testing::RunEventLoopFor(400);
  EXPECT_TRUE(HandOverFromAnotherStart(u"after.txt", exe));
  EXPECT_EQ(running.received, QStringList{QStringLiteral("after.txt")});
}

TEST(SingleInstanceTest, ASecondInstanceThatCannotListenLeavesTheFirstOnesSocket) {
  testing::ScopedSettings settings;
  const QString exe = ExecutableFor("second");
  RecordingInstance first;
  ASSERT_TRUE(first.instance.Listen(exe));
  {
    SingleInstance second;
    // Refused because the first instance is alive. The block then destroys the second, which must
    // not take the first one's socket file with it.
    EXPECT_FALSE(second.Listen(exe));
  }
  EXPECT_TRUE(HandOverFromAnotherStart(u"a.txt", exe));
  EXPECT_EQ(first.received, QStringList{QStringLiteral("a.txt")});

  // A socket that no process listens on any more is replaced.
  const QString stale = ExecutableFor("stale");
  const QByteArray path = QFile::encodeName(SingleInstance::SocketPath(stale));
  int left = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.constData());
  // bind creates the socket file and close leaves it behind, as after a reader that ended
  // abruptly. Nothing listens on it, so Listen may take the path over.
  ASSERT_EQ(bind(left, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(left);
  SingleInstance later;
  EXPECT_TRUE(later.Listen(stale));
}

}  // namespace
}  // namespace tovin
