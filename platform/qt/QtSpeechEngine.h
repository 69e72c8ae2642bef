#pragma once

#include <QList>
#include <QObject>
#include <QTextToSpeech>
#include <QTimer>
#include <QVoice>
#include <memory>
#include <optional>

#include "platform/SpeechEngine.h"

namespace tovin {

// Speech through Qt TextToSpeech, preferring the speech-dispatcher back end, made when first
// used: until then Available only looks for a back end. Of the service's notices only the end of
// the utterance last given counts: the end of one that was stopped or replaced is not passed on.
class QtSpeechEngine : public QObject, public SpeechEngine {
  Q_OBJECT

 public:
  explicit QtSpeechEngine(QObject* parent = nullptr);
  ~QtSpeechEngine() override;

  bool Available() override;
  std::vector<SpeechVoice> Voices() override;
  void Choose(std::u16string_view voice, std::string_view language) override;
  void SetRate(int rate) override;
  void SetPitch(int pitch) override;
  void Say(std::u16string_view text) override;
  void Pause() override;
  void Resume() override;
  void Stop() override;

 private:
  // The service, made on first use; none when there is no back end.
  QTextToSpeech* Speech();
  void OnState(QTextToSpeech::State state);
  void Fail(const QString& message);

  std::unique_ptr<QTextToSpeech> speech_;
  QList<QVoice> voices_;
  bool tried_ = false;
  std::optional<bool> probed_;
  // An utterance was given and has not ended.
  bool active_ = false;
  // Its start has not been heard yet: an end heard now is that of the one it replaced.
  bool awaitingStart_ = false;
  // A service that went away says nothing more: an utterance not ended long after the slowest
  // voice would have spoken it counts as a failure.
  QTimer silence_;
  qsizetype length_ = 0;
};

}  // namespace tovin
