/*
 * Drives SpeechDispatcherEngine against a fake daemon that listens on a local socket in a
 * temporary directory. The engine's commands and texts go through FakeDaemon's Read and Answer,
 * which record them and reply; the engine's reports end up in a Listener. Everything runs on one
 * thread, so neither side moves unless the test runs the event loop, mostly through WaitFor. Tests
 * set the daemon's switches before Listen to make it refuse, fall silent or have no voices, and
 * call End to finish an utterance.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakes/TempDir.h"
#include "platform/qt/SpeechDispatcherEngine.h"

namespace tovin {
namespace {

// Runs the event loop until the condition holds, for a few seconds at most.
bool WaitFor(const std::function<bool()>& condition) {
  const QDeadlineTimer deadline(10000);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents returns at once when nothing is pending, so without the pause this loop would
    // keep a processor busy.
    QThread::msleep(1);
  }
  return true;
}

// A speech-dispatcher daemon that speaks nothing: it answers commands as the daemon does, keeps
// the texts it was given and the command lines it read, and tells an utterance's end when the
// test says so.
class FakeDaemon {
 public:
  explicit FakeDaemon(const QString& socket) : socket_(socket) {
    QObject::connect(&server_, &QLocalServer::newConnection, [this] {
      // One signal may stand for several connections, so all that are pending are taken.
      while (QLocalSocket* client = server_.nextPendingConnection()) {
        clients_.push_back({client, {}, false, {}, false});
        // The socket is captured, not the Client: clients_ moves its elements when it grows, and a
        // reference into it would dangle. Read looks the client up again.
        QObject::connect(client, &QLocalSocket::readyRead, [this, client] { Read(client); });
      }
    });
  }
  bool Listen() { return server_.listen(socket_); }
  // The daemon ends: every connection is closed.
  void Die() {
    // Only the connections go. The texts and commands stay, so message numbers carry on after a
    // new Listen: the next text after one is number 2.
    for (Client& client : clients_) client.socket->abort();
    clients_.clear();
    server_.close();
  }
  // Sent to every connection. End(2) sends "702-2", "702-1" and "702 END": the message, the
  // client, and what happened.
  void End(int message) { Tell(message, "702-%1\r\n702-1\r\n702 END\r\n"); }
  void Send(const QByteArray& bytes) {
    for (Client& client : clients_) client.socket->write(bytes);
  }

  std::vector<std::string> commands;
  std::vector<std::string> texts;
  // When false, the module list is answered with its closing line alone, an empty list.
  bool modules = true;
  // When false, the connection that asks for voices gets no answer and is stuck from then on;
  // other connections are still served.
  bool listVoices = true;
  bool takeText = true;
  // Counts the questions, including those left unanswered.
  int voiceLists = 0;

 private:
  struct Client {
    QLocalSocket* socket;
    // Bytes read that do not make a whole line yet.
    QByteArray partial;
    // True between an accepted SPEAK and the lone dot, while lines are text and not commands.
    bool text;
    std::string lines;
    // Busy for good: it reads no more.
    bool stuck = false;
  };

  void Tell(int message, const char* notice) {
    Send(QString::fromLatin1(notice).arg(message).toLatin1());
  }

  void Read(QLocalSocket* socket) {
    for (Client& client : clients_) {
      if (client.socket != socket) continue;
      client.partial += socket->readAll();
      // One read may bring several lines or part of one: "SPEAK\r\nOn" yields one command and
      // leaves "On" for later. The stuck flag is checked before each line, since answering the
      // previous one may have set it.
      for (qsizetype end; !client.stuck && (end = client.partial.indexOf("\r\n")) >= 0;) {
        const std::string line = client.partial.left(end).toStdString();
        client.partial.remove(0, end + 2);
        socket->write(Answer(client, line));
      }
      return;
    }
  }

  QByteArray Answer(Client& client, const std::string& line) {
    if (client.text) {
      // A lone dot ends the text, so a text line that begins with a dot arrives with a second one,
      // which is taken off here. "One.", "..two" and "." become "One.\n.two". Lines of text get no
      // answer of their own.
      if (line != ".") {
        client.lines +=
            (client.lines.empty() ? "" : "\n") + (line.rfind("..", 0) == 0 ? line.substr(1) : line);
        return {};
      }
      client.text = false;
      texts.push_back(std::move(client.lines));
      // A moved-from string has no specified content, so it is emptied before the next text.
      client.lines.clear();
      // The message number is the text's place in texts, counted from 1, and is what End expects.
      return QStringLiteral("225-%1\r\n225 OK MESSAGE QUEUED\r\n").arg(texts.size()).toLatin1();
    }
    commands.push_back(line);
    if (line == "SPEAK") {
      // The text flag stays off, so a client that sent its text regardless would have it recorded
      // among the commands.
      if (!takeText) return "401 ERR NOT YET\r\n";
      client.text = true;
      return "230 OK RECEIVING DATA\r\n";
    }
    if (line == "LIST OUTPUT_MODULES")
      return modules ? "250-espeak-ng\r\n250 OK MODULE LIST SENT\r\n"
                     : "250 OK MODULE LIST SENT\r\n";
    if (line == "LIST SYNTHESIS_VOICES") {
      ++voiceLists;
      client.stuck = !listVoices;
      if (client.stuck) return {};
      // Each line holds name, language and variant, separated by tabs. The second is a variant of
      // the first voice.
      return "249-Russian\tru\tnone\r\n249-Russian+Max\tru\tMax\r\n"
             "249-English (Great Britain)\ten-gb\tnone\r\n249 OK VOICE LIST SENT\r\n";
    }
    if (line == "QUIT") {
      // Written here because a returned answer would be written only after the disconnect. The
      // socket still sends what is pending before it closes.
      client.socket->write("231 HAPPY HACKING\r\n");
      client.socket->disconnectFromServer();
      return {};
    }
    return "200 OK\r\n";
  }

  QString socket_;
  QLocalServer server_;
  std::vector<Client> clients_;
};

// Counts the reports instead of noting only that one came, so that a sentence ended twice shows.
class Listener : public SpeechListener {
 public:
  void OnSpoken() override { ++spoken; }
  void OnSpeechFailed(std::u16string_view message) override { failures.emplace_back(message); }
  int spoken = 0;
  std::vector<std::u16string> failures;
};

struct Speaking {
  explicit Speaking(QString program = {}, QStringList arguments = {})
      : socket(QString::fromStdString((dir.Path() / "speechd.sock").string())),
        daemon(socket),
        engine({socket, std::move(program), std::move(arguments)}) {
    engine.SetListener(&listener);
  }
  // The order matters: members are initialised as declared, the socket's path needs the directory,
  // and the daemon and the engine need the path.
  testing::TempDir dir;
  QString socket;
  FakeDaemon daemon;
  SpeechDispatcherEngine engine;
  Listener listener;
};

TEST(SpeechDispatcherEngineTest, SpeaksWhatItIsGivenAndHearsOnlyTheLastOnesEnd) {
  Speaking s;
  ASSERT_TRUE(s.daemon.Listen());
  EXPECT_TRUE(s.engine.Available());
  s.engine.Choose(u"Russian", "ru");
  s.engine.SetRate(250);
  s.engine.Say(u"One.\n.two");
  ASSERT_TRUE(WaitFor([&] { return s.daemon.texts.size() == 1; }));
  EXPECT_EQ(s.daemon.texts[0], "One.\n.two");
  // Said to the daemon once it was reached: who it is, what it wants to hear, then what was
  // asked meanwhile, in order.
  EXPECT_EQ(s.daemon.commands,
            (std::vector<std::string>{
                "SET SELF CLIENT_NAME user:tovin:main", "SET SELF NOTIFICATION END on",
                "SET SELF NOTIFICATION CANCEL on", "LIST OUTPUT_MODULES", "SET SELF LANGUAGE ru",
                "SET SELF SYNTHESIS_VOICE Russian", "SET SELF RATE 100", "SPEAK"}));
  // Replaced before its end: the first one's end is not the second's.
  s.engine.Say(u"Three.");
  ASSERT_TRUE(WaitFor([&] { return s.daemon.texts.size() == 2; }));
  // The command just before the last one, which is the second SPEAK.
  EXPECT_EQ(s.daemon.commands.end()[-2], "CANCEL self");
  // Neither number is the current message: 1 was replaced and 7 was never given out. The rounds of
  // events below give a wrong report time to show.
  s.daemon.End(1);
  s.daemon.End(7);
  QCoreApplication::processEvents();
  QThread::msleep(50);
  QCoreApplication::processEvents();
  EXPECT_EQ(s.listener.spoken, 0);
  s.daemon.End(2);
  ASSERT_TRUE(WaitFor([&] { return s.listener.spoken == 1; }));
  // The same end told twice counts once.
  s.daemon.End(2);
  QThread::msleep(20);
  QCoreApplication::processEvents();
  EXPECT_EQ(s.listener.spoken, 1);
  EXPECT_TRUE(s.listener.failures.empty());
}

TEST(SpeechDispatcherEngineTest, TheDaemonIsLookedForWhereItsClientsLookForIt) {
  // The test changes the environment of the whole process, so both values are kept and put back at
  // the end.
  const QByteArray address = qgetenv("SPEECHD_ADDRESS"), runtime = qgetenv("XDG_RUNTIME_DIR");
  struct Case {
    const char* address;
    const char* runtime;
    QString socket;
    bool started;
  } cases[] = {
      {nullptr, "/run/user/1000", "/run/user/1000/speech-dispatcher/speechd.sock", true},
      {"unix_socket:/tmp/other.sock", "/run/user/1000", "/tmp/other.sock", false},
      // One over the network is not spoken to: this user's own is, and started when it must.
      {"inet_socket:127.0.0.1:6560", "/run/user/7", "/run/user/7/speech-dispatcher/speechd.sock",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.socket.toStdString());
    c.address ? qputenv("SPEECHD_ADDRESS", c.address) : qunsetenv("SPEECHD_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", c.runtime);
    const SpeechDispatcherAddress found = DefaultSpeechDispatcher();
    EXPECT_EQ(found.socket, c.socket);
    const bool installed = !QStandardPaths::findExecutable("speech-dispatcher").isEmpty();
    // No program is expected when the address names a socket outright, nor on a machine where
    // speech-dispatcher is not installed.
    EXPECT_EQ(found.program.isEmpty(), !c.started || !installed);
    if (c.started) {
      ASSERT_FALSE(found.arguments.isEmpty());
      EXPECT_EQ(found.arguments.back(), c.socket);
    }
  }
  // A null value means the variable was not set, so it is removed again and not left behind empty.
  address.isNull() ? qunsetenv("SPEECHD_ADDRESS") : qputenv("SPEECHD_ADDRESS", address);
  runtime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", runtime);
}

// Thousands of presses before the daemon can answer: it is given the last text, not each.
TEST(SpeechDispatcherEngineTest, QuickPressesSendTheLastTextAlone) {
  Speaking s;
  ASSERT_TRUE(s.daemon.Listen());
  // No events run inside the loop, so the daemon answers nothing until all presses are made.
  for (int i = 0; i < 10000; ++i) {
    s.engine.Say(u"Press " + std::u16string(1, u'0' + i % 10));
    s.engine.Stop();
  }
  s.engine.Say(u"Last.");
  ASSERT_TRUE(WaitFor([&] { return !s.daemon.texts.empty() && s.daemon.texts.back() == "Last."; }));
  // One text may have been on its way before the last; the ones between must have been dropped.
  EXPECT_LE(s.daemon.texts.size(), 2u);
  EXPECT_LE(std::count(s.daemon.commands.begin(), s.daemon.commands.end(), "CANCEL self"), 2);
  // The last text may be message 1 or 2, so its number is taken from the count.
  s.daemon.End(static_cast<int>(s.daemon.texts.size()));
  ASSERT_TRUE(WaitFor([&] { return s.listener.spoken == 1; }));
}

TEST(SpeechDispatcherEngineTest, ADaemonThatGoesAwayStopsTheSentenceOnceAndIsReachedAgain) {
  Speaking s;
  ASSERT_TRUE(s.daemon.Listen());
  s.engine.Say(u"One.");
  ASSERT_TRUE(WaitFor([&] { return s.daemon.texts.size() == 1; }));
  s.daemon.Die();
  ASSERT_TRUE(WaitFor([&] { return !s.listener.failures.empty(); }));
  EXPECT_EQ(s.listener.failures, std::vector<std::u16string>{u"The speech service went away"});
  // A daemon that comes back is spoken to again.
  ASSERT_TRUE(s.daemon.Listen());
  s.engine.Say(u"Two.");
  // The count includes "One." from before the daemon went away.
  ASSERT_TRUE(WaitFor([&] { return s.daemon.texts.size() == 2; }));
  EXPECT_EQ(s.daemon.texts[1], "Two.");
  EXPECT_EQ(s.listener.failures.size(), 1u);
}

// What the daemon says or fails to say ends the sentence with one message; nothing waits for it.
TEST(SpeechDispatcherEngineTest, ADaemonThatMisbehavesFailsTheSentenceOnce) {
  struct Case {
    const char* name;
    // Runs before the daemon listens; the other function runs once it has read a first command.
    // Either may be empty and is then skipped.
    std::function<void(FakeDaemon&)> prepare;
    std::function<void(FakeDaemon&)> then;
    std::u16string failure;
    bool available;
  } cases[] = {
      {"garbage",
       {},
       [](FakeDaemon& d) { d.Send("garbage\r\n"); },
       u"The speech service went away",
       true},
      {"refuses the text",
       [](FakeDaemon& d) { d.takeText = false; },
       {},
       u"The speech service refused the text",
       true},
      {"no voices",
       [](FakeDaemon& d) { d.modules = false; },
       {},
       u"The speech service has no voices",
       false},
      {"silent", {}, {}, u"The speech service does not answer", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Speaking s;
    // Short limits let the silent daemon's failure come well within WaitFor's ten seconds.
    s.engine.SetLimits({1000, 1000, 300, 0});
    if (c.prepare) c.prepare(s.daemon);
    ASSERT_TRUE(s.daemon.Listen());
    s.engine.Say(u"One.");
    ASSERT_TRUE(WaitFor([&] { return !s.daemon.commands.empty(); }));
    if (c.then) c.then(s.daemon);
    ASSERT_TRUE(WaitFor([&] { return !s.listener.failures.empty(); }));
    // Leaves time for a second failure, which the comparison with a single message would catch.
    QThread::msleep(20);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.listener.failures, std::vector<std::u16string>{c.failure});
    EXPECT_EQ(s.engine.Available(), c.available);
    // The text of a SPEAK that was refused is never read as commands.
    EXPECT_EQ(std::count(s.daemon.commands.begin(), s.daemon.commands.end(), "One."), 0);
  }
}

TEST(SpeechDispatcherEngineTest, WithoutADaemonTheSentenceFailsAndTheServiceIsNotOffered) {
  struct Case {
    const char* name;
    // The program "true" exits successfully at once and opens no socket, so a start that succeeds
    // does not mean there is a daemon.
    QString program;
  } cases[] = {{"nothing starts it", {}},
               {"its program is missing", "/nonexistent/daemon"},
               {"it starts and listens nowhere", "true"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Speaking s(c.program);
    s.engine.Say(u"One.");
    ASSERT_TRUE(WaitFor([&] { return !s.listener.failures.empty(); }));
    EXPECT_FALSE(s.engine.Available());
    EXPECT_EQ(s.listener.failures.size(), 1u);
    s.engine.Say(u"Two.");
    // No events have run since Say, so this second failure must be told from within the call.
    EXPECT_EQ(s.listener.failures.size(), 2u);
  }
}

// Not running at first: the daemon's program is started, and once it is done, the daemon
// reached.
TEST(SpeechDispatcherEngineTest, ADaemonNotRunningIsStartedAndThenSpokenTo) {
  // A directory of its own, because the program's arguments need the path before Speaking, with
  // its own directory, exists.
  testing::TempDir marks;
  const QString mark = QString::fromStdString((marks.Path() / "started").string());
  Speaking s(QStringLiteral("sh"),
             {QStringLiteral("-c"), QStringLiteral("touch '%1'; sleep 0.2").arg(mark)});
  s.engine.Connect();
  // The mark shows that the program was started. Listening earlier would let the engine connect
  // without it; the program's sleep keeps it running while the daemon begins to listen.
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(mark); }));
  ASSERT_TRUE(s.daemon.Listen());
  s.engine.Say(u"One.");
  ASSERT_TRUE(WaitFor([&] { return s.daemon.texts.size() == 1; }));
  EXPECT_TRUE(s.listener.failures.empty());
}

TEST(SpeechDispatcherEngineTest, VoicesComeOverTheirOwnConnectionAndAreKept) {
  Speaking s;
  ASSERT_TRUE(s.daemon.Listen());
  std::vector<SpeechVoiceList> answers;
  s.engine.ListVoices([&](const SpeechVoiceList& list) { answers.push_back(list); });
  ASSERT_TRUE(WaitFor([&] { return answers.size() == 1; }));
  // The daemon lists three lines, but the variant "Russian+Max" is not offered as a voice.
  ASSERT_EQ(answers[0].voices.size(), 2u);
  EXPECT_EQ(answers[0].voices[0].name, u"Russian");
  EXPECT_EQ(answers[0].voices[1].language, "en-gb");
  EXPECT_TRUE(answers[0].problem.empty());
  s.engine.ListVoices([&](const SpeechVoiceList& list) { answers.push_back(list); });
  // Answered within the call, with no events run, from the list kept since the first question; the
  // daemon was asked once.
  EXPECT_EQ(answers.size(), 2u);
  EXPECT_EQ(s.daemon.voiceLists, 1);
}

// A daemon slow to list its voices holds up neither the speech nor the asker for long.
TEST(SpeechDispatcherEngineTest, AVoiceListThatDoesNotComeIsGivenUpOn) {
  Speaking s;
  s.engine.SetLimits({1000, 200, 10000, 0});
  s.daemon.listVoices = false;
  ASSERT_TRUE(s.daemon.Listen());
  std::vector<SpeechVoiceList> answers;
  s.engine.ListVoices([&](const SpeechVoiceList& list) { answers.push_back(list); });
  // Asked while the first question is open: both share one request to the daemon, and both are
  // answered when it is given up.
  s.engine.ListVoices([&](const SpeechVoiceList& list) { answers.push_back(list); });
  s.engine.Say(u"Spoken meanwhile.");
  // The text gets through although the connection that asked for voices is stuck, so speech must
  // use another one.
  ASSERT_TRUE(WaitFor([&] { return s.daemon.texts.size() == 1; }));
  EXPECT_TRUE(answers.empty());
  ASSERT_TRUE(WaitFor([&] { return answers.size() == 2; }));
  EXPECT_EQ(answers[0].problem, u"The speech service did not list its voices in time");
  EXPECT_TRUE(answers[1].voices.empty());
  EXPECT_EQ(s.daemon.voiceLists, 1);
  // Asked again, it asks the daemon again.
  s.daemon.listVoices = true;
  // The old connection stays stuck even now that the switch is back, so this answer can only come
  // over a new one.
  s.engine.ListVoices([&](const SpeechVoiceList& list) { answers.push_back(list); });
  ASSERT_TRUE(WaitFor([&] { return answers.size() == 3; }));
  EXPECT_EQ(answers[2].voices.size(), 2u);
}

// Gone with a question open: nobody is told after the engine is gone.
TEST(SpeechDispatcherEngineTest, NothingIsToldOnceTheEngineIsGone) {
  testing::TempDir dir;
  const QString socket = QString::fromStdString((dir.Path() / "speechd.sock").string());
  FakeDaemon daemon(socket);
  daemon.listVoices = false;
  ASSERT_TRUE(daemon.Listen());
  // Declared outside the engine's scope, so that a late call would still write to a living
  // variable and be noticed.
  bool told = false;
  {
    SpeechDispatcherEngine engine({socket, {}, {}});
    engine.ListVoices([&](const SpeechVoiceList&) { told = true; });
    engine.Say(u"One.");
    // Makes sure that the question has reached the daemon and is still open when the engine is
    // destroyed.
    WaitFor([&] { return daemon.voiceLists == 1; });
  }
  daemon.Die();
  QCoreApplication::processEvents();
  EXPECT_FALSE(told);
}

}  // namespace
}  // namespace tovin
