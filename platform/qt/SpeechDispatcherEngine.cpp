/*
 * Turns speech requests into commands for the daemon and its replies into calls on the listener. A
 * request goes through Send into outbox_; Flush writes what waits there once link_ is Open and
 * notes in answers_ who gets the reply, and OnReadable pairs replies with that queue in order. The
 * link goes from Off to Connecting, by way of Starting if the daemon must be started, and then to
 * Open; OnLost brings it back to Off, while nothing leaves Failed. Voice lists take a separate
 * path from voiceAsks_ over voicesSocket_ to AnswerVoices.
 */
#include "platform/qt/SpeechDispatcherEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <charconv>

#include "platform/Utf.h"
#include "platform/qt/QtConvert.h"

namespace tovin {

namespace {

// kEnd and kCanceled come as notices of their own accord; the other codes come in reply to a
// command.
constexpr int kReceivingText = 230;
constexpr int kQueued = 225;
constexpr int kVoiceList = 249;
constexpr int kEnd = 702;
constexpr int kCanceled = 703;

constexpr std::string_view kCancel = "CANCEL self";

const QString kGone = QStringLiteral("The speech service went away");

// The whole text must be one number: "12" gives 12, while an empty text, "12x" or a number too
// large for long long gives nullopt.
std::optional<long long> Number(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

SpeechDispatcherAddress DefaultSpeechDispatcher() {
  // The daemon's clients name it "unix_socket:PATH". One over the network ("inet_socket:...")
  // is not spoken to: this user's own is, started when it does not run.
  const QString named = qEnvironmentVariable("SPEECHD_ADDRESS");
  // The prefix is 12 characters long, so "unix_socket:/run/s.sock" leaves "/run/s.sock". The
  // program stays empty, so OnConnectFailed gives up on a named socket instead of starting a
  // daemon.
  if (named.startsWith(QStringLiteral("unix_socket:"))) return {named.mid(12), {}, {}};
  QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (folder.isEmpty())
    folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  const QString socket = QDir(folder).filePath(QStringLiteral("speech-dispatcher/speechd.sock"));
  // The daemon is told the very path that Dial connects to. findExecutable gives an empty string
  // when the program is not found, which again means that nothing is started.
  return {socket,
          QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")),
          {QStringLiteral("--spawn"), QStringLiteral("--communication-method"),
           QStringLiteral("unix_socket"), QStringLiteral("--socket-path"), socket}};
}

SpeechDispatcherEngine::SpeechDispatcherEngine(SpeechDispatcherAddress address, QObject* parent)
    : QObject(parent), address_(std::move(address)) {
  connect(&socket_, &QLocalSocket::connected, this, &SpeechDispatcherEngine::OnConnected);
  connect(&socket_, &QLocalSocket::readyRead, this, &SpeechDispatcherEngine::OnReadable);
  // OnConnectFailed is only for a link being made; the loss of an open one comes through
  // disconnected to OnLost.
  connect(&socket_, &QLocalSocket::errorOccurred, this, [this] {
    if (link_ == Link::Connecting) OnConnectFailed();
  });
  connect(&socket_, &QLocalSocket::disconnected, this, &SpeechDispatcherEngine::OnLost);
  startLimit_.setSingleShot(true);
  connect(&startLimit_, &QTimer::timeout, this,
          [this] { LinkFailed(QStringLiteral("The speech service did not start")); });
  silence_.setSingleShot(true);
  connect(&silence_, &QTimer::timeout, this,
          [this] { Fail(QStringLiteral("The speech service does not answer")); });
  voicesLimit_.setSingleShot(true);
  connect(&voicesLimit_, &QTimer::timeout, this, [this] {
    AnswerVoices({{}, u"The speech service did not list its voices in time"});
  });
}

SpeechDispatcherEngine::~SpeechDispatcherEngine() {
  // Nothing said from here on reaches a listener or an asker.
  SetListener(nullptr);
  voiceAsks_.clear();
  // The members are destroyed after this body, and a closing socket or process may still signal;
  // its slot would then work on an engine half gone.
  socket_.disconnect(this);
  if (daemon_) daemon_->disconnect(this);
}

void SpeechDispatcherEngine::Connect() {
  if (link_ != Link::Off) return;
  // Each attempt that begins from Off may start the daemon once more.
  started_ = false;
  Dial();
}

void SpeechDispatcherEngine::Dial() {
  // Set before the call, because the socket may report success or failure from inside
  // connectToServer, and both handlers look for Connecting.
  link_ = Link::Connecting;
  socket_.connectToServer(address_.socket);
}

// The first failure starts the daemon; one after that, with started_ set, is final, so the two
// cannot go round in a circle.
void SpeechDispatcherEngine::OnConnectFailed() {
  socket_.abort();
  if (started_ || address_.program.isEmpty())
    return LinkFailed(QStringLiteral("There is no speech service"));
  StartDaemon();
}

void SpeechDispatcherEngine::StartDaemon() {
  // The daemon's own way of being started by a client: it answers once it listens.
  link_ = Link::Starting;
  started_ = true;
  daemon_ = std::make_unique<QProcess>();
  daemon_->setStandardInputFile(QProcess::nullDevice());
  daemon_->setStandardOutputFile(QProcess::nullDevice());
  daemon_->setStandardErrorFile(QProcess::nullDevice());
  // The exit code is not looked at: if the daemon failed to come up, the Dial made here fails too
  // and ends in LinkFailed.
  connect(daemon_.get(), &QProcess::finished, this, [this] {
    startLimit_.stop();
    if (link_ == Link::Starting) Dial();
  });
  // A program that cannot be started emits no finished, so this case needs its own way out.
  connect(daemon_.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart && link_ == Link::Starting)
      LinkFailed(QStringLiteral("The speech service could not be started"));
  });
  startLimit_.start(limits_.startMs);
  daemon_->start(address_.program, address_.arguments);
}

void SpeechDispatcherEngine::OnConnected() {
  if (link_ != Link::Connecting) return;
  link_ = Link::Open;
  // Ahead of whatever was asked while connecting.
  outbox_.push_front({SsipCommand("LIST OUTPUT_MODULES"),
                      [this](const SsipReply& modules) {
                        // A daemon without a voice to speak with is no service.
                        if (!modules.IsSuccess() || modules.lines.size() < 2)
                          LinkFailed(QStringLiteral("The speech service has no voices"));
                      },
                      {}});
  outbox_.push_front({SsipCommand("SET SELF NOTIFICATION CANCEL on"), {}, {}});
  outbox_.push_front({SsipCommand("SET SELF NOTIFICATION END on"), {}, {}});
  outbox_.push_front({SsipCommand("SET SELF CLIENT_NAME", u"user:tovin:main"), {}, {}});
  Flush();
  if (!voiceAsks_.empty()) AskForVoices();
}

void SpeechDispatcherEngine::OnLost() {
  if (link_ != Link::Open) return;
  // A later use connects again, and starts the daemon again if it must.
  link_ = Link::Off;
  // Everything is cleared before Fail tells the listener, which may say something new at once:
  // that command must find empty queues and stay in them.
  reader_ = {};
  outbox_.clear();
  answers_.clear();
  holding_ = false;
  Fail(kGone);
  if (!voicesSocket_) AnswerVoices({{}, FromQString(kGone)});
}

// Final for this engine. link_ is set first so that OnLost ignores the disconnect caused by abort.
// Answers still waiting are dropped without being called; the listener and the voice askers are
// told instead.
void SpeechDispatcherEngine::LinkFailed(const QString& message) {
  link_ = Link::Failed;
  startLimit_.stop();
  socket_.abort();
  if (daemon_ && daemon_->state() != QProcess::NotRunning) daemon_->kill();
  outbox_.clear();
  answers_.clear();
  holding_ = false;
  Fail(message);
  AnswerVoices({{}, FromQString(message)});
}

bool SpeechDispatcherEngine::Available() {
  if (link_ == Link::Failed) return false;
  if (link_ == Link::Open) return true;
  // Until the daemon is reached, whether there is one to reach or to start.
  if (!probed_) probed_ = !address_.program.isEmpty() || QFileInfo::exists(address_.socket);
  return *probed_;
}

// On a failed link the command is dropped and its answer is not called, so a caller who needs to
// know must check first, as Say does. The command is queued before Connect, which lets OnConnected
// put its opening commands ahead of it.
void SpeechDispatcherEngine::Send(std::string line, Answer answer,
                                  std::optional<std::string> text) {
  if (link_ == Link::Failed) return;
  outbox_.push_back({std::move(line), std::move(answer), std::move(text)});
  Connect();
  Flush();
}

// With a rate, a SPEAK and a pitch waiting, the rate and SPEAK are written and the loop stops. The
// reply to SPEAK lets the text go, and the Flush at the end of that answer sends the pitch.
void SpeechDispatcherEngine::Flush() {
  if (link_ != Link::Open) return;
  bool wrote = false;
  while (!holding_ && !outbox_.empty()) {
    Command command = std::move(outbox_.front());
    outbox_.pop_front();
    socket_.write(command.line.data(), static_cast<qint64>(command.line.size()));
    wrote = true;
    if (!command.text) {
      answers_.push_back(std::move(command.answer));
      continue;
    }
    // The text may go only once the daemon says it takes it: were SPEAK refused, the text's
    // lines would be read as commands.
    holding_ = true;
    answers_.push_back([this, text = std::move(*command.text),
                        answer = std::move(command.answer)](const SsipReply& reply) mutable {
      holding_ = false;
      if (reply.code == kReceivingText) {
        socket_.write(text.data(), static_cast<qint64>(text.size()));
        // The text gets a second reply, and that one is the caller's. Nothing was written while
        // holding_ was set, so this entry is next in line.
        answers_.push_back(std::move(answer));
      } else if (answer) {
        answer(reply);
      }
      Flush();
    });
  }
  if (wrote) socket_.flush();
}

void SpeechDispatcherEngine::OnReadable() {
  const QByteArray bytes = socket_.readAll();
  if (!reader_.Feed({bytes.constData(), static_cast<std::size_t>(bytes.size())})) {
    // Not the daemon's speech: nothing more it says can be trusted.
    socket_.abort();
    return;
  }
  while (std::optional<SsipReply> reply = reader_.Next()) {
    // Notices answer no command; taking an entry of answers_ for one would hand every later reply
    // to the wrong command.
    if (reply->IsNotice()) {
      OnNotice(*reply);
      continue;
    }
    if (answers_.empty()) continue;
    // Taken off the queue before it runs, since an answer may add entries through Flush or clear
    // them all through LinkFailed.
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    if (answer) answer(*reply);
  }
}

void SpeechDispatcherEngine::OnNotice(const SsipReply& notice) {
  if (notice.code != kEnd && notice.code != kCanceled) return;
  const std::optional<long long> number =
      notice.lines.empty() ? std::nullopt : Number(notice.lines.front());
  if (!number || !active_) return;
  // The number is not known yet, so this end may belong to the new utterance or to the one
  // cancelled for it; the answer in Say sorts that out.
  if (!message_) {
    earlyEnds_.push_back(*number);
    return;
  }
  if (*number != *message_) return;
  // One ended by another program speaking over it counts as spoken: reading goes on.
  active_ = false;
  silence_.stop();
  if (SpeechListener* listener = Listener()) listener->OnSpoken();
}

// Tells the listener only if an utterance was under way, so one utterance fails at most once.
void SpeechDispatcherEngine::Fail(const QString& message) {
  const bool wasActive = active_;
  active_ = false;
  silence_.stop();
  if (!wasActive) return;
  if (SpeechListener* listener = Listener())
    listener->OnSpeechFailed(message.isEmpty() ? u"The speech service failed"
                                               : FromQString(message));
}

// One limit for the whole utterance: with the default limits, 200 characters give 10000 + 200 *
// 250 = 60000 ms. The cap keeps a huge text within an int.
void SpeechDispatcherEngine::ArmSilence() {
  const long long limit =
      limits_.silenceMs + static_cast<long long>(length_) * limits_.silencePerCharacterMs;
  silence_.start(static_cast<int>(std::min<long long>(limit, 1 << 30)));
}

void SpeechDispatcherEngine::Choose(std::u16string_view voice, std::string_view language) {
  if (!language.empty()) Send(SsipCommand("SET SELF LANGUAGE", FromUtf8(language)));
  // An empty name leaves the voice to the language; a name the daemon does not have, too.
  Send(SsipCommand("SET SELF SYNTHESIS_VOICE", voice));
}

void SpeechDispatcherEngine::SetRate(int rate) {
  Send(SsipCommand("SET SELF RATE " + std::to_string(std::clamp(rate, -100, 100))));
}

void SpeechDispatcherEngine::SetPitch(int pitch) {
  Send(SsipCommand("SET SELF PITCH " + std::to_string(std::clamp(pitch, -100, 100))));
}

void SpeechDispatcherEngine::Say(std::u16string_view text) {
  if (link_ == Link::Failed) {
    // Fail stays silent without an active utterance, so this one is marked active just to be
    // reported.
    active_ = true;
    return Fail(QStringLiteral("There is no speech service"));
  }
  // The one being spoken is ended first, so that the new one does not wait behind it.
  if (DropUnsent() || active_) Send(SsipCommand(kCancel));
  active_ = true;
  message_.reset();
  earlyEnds_.clear();
  length_ = text.size();
  ArmSilence();
  const unsigned say = ++says_;
  Send(
      SsipCommand("SPEAK"),
      [this, say](const SsipReply& reply) {
        // The reply may be to an earlier Say, or come after Stop or a failure; its number must not
        // become message_.
        if (say != says_ || !active_) return;
        const std::optional<long long> number = reply.code == kQueued && reply.lines.size() > 1
                                                    ? Number(reply.lines.front())
                                                    : std::nullopt;
        if (!number) return Fail(QStringLiteral("The speech service refused the text"));
        message_ = number;
        emit Queued();
        const bool ended =
            std::find(earlyEnds_.begin(), earlyEnds_.end(), *number) != earlyEnds_.end();
        earlyEnds_.clear();
        // The end came before the number, so it is played again now that message_ is there to
        // match it.
        if (ended) OnNotice({kEnd, {std::to_string(*number)}});
      },
      SsipText(text));
}

void SpeechDispatcherEngine::Pause() {
  if (!active_) return;
  // A pause may last as long as the reader likes.
  silence_.stop();
  Send(SsipCommand("PAUSE self"));
}

void SpeechDispatcherEngine::Resume() {
  if (!active_) return;
  // Counts the full length anew, however much was spoken before the pause.
  ArmSilence();
  Send(SsipCommand("RESUME self"));
}

void SpeechDispatcherEngine::Stop() {
  if (!active_) return;
  // With this cleared, the notice of the cancel is ignored and the listener hears nothing of a
  // stopped utterance.
  active_ = false;
  silence_.stop();
  DropUnsent();
  Send(SsipCommand(kCancel));
}

bool SpeechDispatcherEngine::DropUnsent() {
  // Texts and cancels still waiting for their turn: many quick presses send the daemon one
  // cancel and the last text alone.
  const std::string cancel = SsipCommand(kCancel);
  bool cancelled = false;
  outbox_.erase(std::remove_if(outbox_.begin(), outbox_.end(),
                               [&](const Command& command) {
                                 // Only a SPEAK carries text, so voice, rate and pitch commands
                                 // keep their places. A SPEAK already written is no longer here
                                 // and needs the cancel.
                                 const bool dropped = command.text || command.line == cancel;
                                 cancelled |= command.line == cancel;
                                 return dropped;
                               }),
                outbox_.end());
  return cancelled;
}

void SpeechDispatcherEngine::ListVoices(VoicesAnswer answer) {
  if (voices_) return answer({*voices_, {}});
  if (link_ == Link::Failed) return answer({{}, u"There is no speech service"});
  voiceAsks_.push_back(std::move(answer));
  // One request serves all who ask while it is under way. The time limit started for the first
  // also covers starting the daemon.
  if (voiceAsks_.size() > 1) return;
  voicesLimit_.start(limits_.voicesMs);
  Connect();
  if (link_ == Link::Open) AskForVoices();
}

void SpeechDispatcherEngine::AskForVoices() {
  if (voicesSocket_) return;
  voicesReader_ = {};
  voicesSocket_ = std::make_unique<QLocalSocket>();
  QLocalSocket& socket = *voicesSocket_;
  connect(&socket, &QLocalSocket::connected, this, [&socket] {
    // All three are written at once without reading replies between them; after QUIT the daemon
    // closes the connection, which brings the error handler below.
    const std::string ask = SsipCommand("SET SELF CLIENT_NAME", u"user:tovin:voices") +
                            SsipCommand("LIST SYNTHESIS_VOICES") + SsipCommand("QUIT");
    socket.write(ask.data(), static_cast<qint64>(ask.size()));
  });
  connect(&socket, &QLocalSocket::readyRead, this, &SpeechDispatcherEngine::OnVoicesReadable);
  // Closed: what came is read, and when the list was not among it the asker is told.
  connect(&socket, &QLocalSocket::errorOccurred, this, [this] {
    OnVoicesReadable();
    // OnVoicesReadable may have answered already, and AnswerVoices then let go of the socket.
    if (voicesSocket_) AnswerVoices({{}, u"The speech service did not list its voices"});
  });
  socket.connectToServer(address_.socket);
}

void SpeechDispatcherEngine::OnVoicesReadable() {
  const QByteArray bytes = voicesSocket_->readAll();
  if (!voicesReader_.Feed({bytes.constData(), static_cast<std::size_t>(bytes.size())}))
    return AnswerVoices({{}, u"The speech service did not list its voices"});
  while (std::optional<SsipReply> reply = voicesReader_.Next()) {
    if (reply->code != kVoiceList) continue;
    voices_ = SsipVoices(*reply);
    return AnswerVoices({*voices_, {}});
  }
}

void SpeechDispatcherEngine::AnswerVoices(const SpeechVoiceList& list) {
  voicesLimit_.stop();
  if (voicesSocket_) {
    voicesSocket_->disconnect(this);
    voicesSocket_->abort();
    // Its signal may be what brought us here.
    voicesSocket_.release()->deleteLater();
  }
  // Moved out before the calls, since an asker may call ListVoices again and add to voiceAsks_.
  std::vector<VoicesAnswer> asks = std::move(voiceAsks_);
  voiceAsks_.clear();
  for (VoicesAnswer& ask : asks) ask(list);
}

}  // namespace tovin
