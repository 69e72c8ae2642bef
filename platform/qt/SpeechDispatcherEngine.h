#pragma once

#include <QLocalSocket>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/SpeechEngine.h"
#include "platform/SsipReader.h"

namespace tovin {

// Where the speech-dispatcher daemon listens, and what starts it when nothing does.
struct SpeechDispatcherAddress {
  QString socket;
  QString program;  // empty: it is not started
  QStringList arguments;
};

// SPEECHD_ADDRESS when it names a socket, else the daemon's socket in the runtime folder, with
// the daemon started as its own clients start it.
SpeechDispatcherAddress DefaultSpeechDispatcher();

// Speech through the speech-dispatcher daemon, spoken to over its socket without ever waiting
// for it: commands are written and their answers read as they come, the daemon is started in
// the background when it is not running, and its voices are listed over a second connection so
// that a long list holds up neither the speech nor the user. Of the daemon's notices only the
// end of the utterance last given counts.
class SpeechDispatcherEngine : public QObject, public SpeechEngine {
  Q_OBJECT

 public:
  explicit SpeechDispatcherEngine(SpeechDispatcherAddress address = DefaultSpeechDispatcher(),
                                  QObject* parent = nullptr);
  ~SpeechDispatcherEngine() override;

  // Connects to the daemon, starting it when it is not running, and returns at once: done
  // early, the first sentence is spoken without waiting for the daemon to start.
  void Connect();

  bool Available() override;
  void ListVoices(VoicesAnswer answer) override;
  void Choose(std::u16string_view voice, std::string_view language) override;
  void SetRate(int rate) override;
  void SetPitch(int pitch) override;
  void Say(std::u16string_view text) override;
  void Pause() override;
  void Resume() override;
  void Stop() override;

  // How long the daemon may take to start, to list its voices, and to say nothing more of an
  // utterance of so many characters before it counts as gone. Tests make them short.
  struct Limits {
    int startMs = 15000;
    int voicesMs = 20000;
    int silenceMs = 10000;
    int silencePerCharacterMs = 250;
  };
  void SetLimits(const Limits& limits) { limits_ = limits; }

 signals:
  // The daemon took the text last given: it is queued to be spoken.
  void Queued();

 private:
  enum class Link { Off, Connecting, Starting, Open, Failed };
  using Answer = std::function<void(const SsipReply&)>;
  struct Command {
    std::string line;
    Answer answer;
    // The text to speak, written once the daemon is ready to receive it.
    std::optional<std::string> text;
  };

  void Dial();
  void StartDaemon();
  void OnConnected();
  void OnConnectFailed();
  void OnLost();
  void LinkFailed(const QString& message);
  void Send(std::string line, Answer answer = {}, std::optional<std::string> text = {});
  void Flush();
  // True when a cancel was among what it dropped.
  bool DropUnsent();
  void OnReadable();
  void OnNotice(const SsipReply& notice);
  void Fail(const QString& message);
  void ArmSilence();

  void AskForVoices();
  void OnVoicesReadable();
  void AnswerVoices(const SpeechVoiceList& list);

  SpeechDispatcherAddress address_;
  Limits limits_;
  Link link_ = Link::Off;
  bool started_ = false;
  std::optional<bool> probed_;
  QLocalSocket socket_;
  std::unique_ptr<QProcess> daemon_;
  QTimer startLimit_;
  SsipReader reader_;
  std::deque<Command> outbox_;
  // One per command written, in order; a SPEAK holds back the rest until its text is written.
  std::deque<Answer> answers_;
  bool holding_ = false;

  // An utterance was given and has not ended.
  bool active_ = false;
  // Which Say it was, and the daemon's number for it once known.
  unsigned says_ = 0;
  std::optional<long long> message_;
  // Ends heard for numbers not yet known: the daemon may tell the end before the number.
  std::vector<long long> earlyEnds_;
  QTimer silence_;
  std::size_t length_ = 0;

  std::optional<std::vector<SpeechVoice>> voices_;
  std::vector<VoicesAnswer> voiceAsks_;
  std::unique_ptr<QLocalSocket> voicesSocket_;
  SsipReader voicesReader_;
  QTimer voicesLimit_;
};

}  // namespace tovin
