/*
 * Speaks one utterance at a time through QTextToSpeech and tells the listener how it ended. Say
 * marks the utterance active and starts a timer; from then on a state change, an error or the
 * timer ends it, and whichever comes first clears the active flag, so later notices about it are
 * dropped. The service is made by the first call that needs a voice or a setting, while Pause,
 * Resume and Stop do nothing without one.
 */
#include "platform/qt/QtSpeechEngine.h"

#include <QLocale>
#include <QStandardPaths>
#include <QVoice>
#include <algorithm>

#include "platform/qt/QtConvert.h"

namespace tovin {

namespace {

// The slowest speech with time to spare: a few seconds, and a quarter second a character.
int SilenceLimit(qsizetype length) {
  // In milliseconds: 100 characters get 10000 + 100 * 250 = 35000, or 35 seconds. The cap keeps
  // the result within an int.
  constexpr qsizetype kBase = 10000, kPerCharacter = 250, kMost = 1 << 30;
  return static_cast<int>(std::min(kBase + length * kPerCharacter, kMost));
}

}  // namespace

QtSpeechEngine::QtSpeechEngine(QObject* parent) : QObject(parent) {
  silence_.setSingleShot(true);
  connect(&silence_, &QTimer::timeout, this,
          [this] { Fail(QStringLiteral("The speech service does not answer")); });
}

QtSpeechEngine::~QtSpeechEngine() = default;

QTextToSpeech* QtSpeechEngine::Speech() {
  if (tried_) return speech_.get();
  // Set before the search, so that finding no back end is remembered too and later calls return
  // nullptr at once.
  tried_ = true;
  const QStringList engines = QTextToSpeech::availableEngines();
  if (engines.isEmpty()) return nullptr;
  const QString engine =
      engines.contains(QStringLiteral("speechd")) ? QStringLiteral("speechd") : engines.front();
  speech_ = std::make_unique<QTextToSpeech>(engine);
  connect(speech_.get(), &QTextToSpeech::stateChanged, this, &QtSpeechEngine::OnState);
  connect(speech_.get(), &QTextToSpeech::errorOccurred, this,
          [this](QTextToSpeech::ErrorReason, const QString& message) { Fail(message); });
  voices_ = speech_->availableVoices();
  return speech_.get();
}

bool QtSpeechEngine::Available() {
  if (!tried_) {
    // Making the service lists every voice it has, which takes a second or more: until it is
    // needed, whether there is a back end and a speech-dispatcher to start answers.
    if (!probed_) {
      const QStringList engines = QTextToSpeech::availableEngines();
      probed_ = !engines.isEmpty() &&
                (!engines.contains(QStringLiteral("speechd")) ||
                 !QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty());
    }
    return *probed_;
  }
  return speech_ && speech_->state() != QTextToSpeech::Error && !voices_.isEmpty();
}

std::vector<SpeechVoice> QtSpeechEngine::Voices() {
  std::vector<SpeechVoice> voices;
  // Called for its side effect: the first call fills voices_.
  Speech();
  for (const QVoice& voice : voices_)
    voices.push_back({FromQString(voice.name()), voice.locale().bcp47Name().toStdString()});
  return voices;
}

// Tries the voice by name, then the exact locale, then the language alone: a request for de-AT can
// end at a de-DE voice. A name that is not found falls through to the language, and if nothing
// matches the current voice stays.
void QtSpeechEngine::Choose(std::u16string_view voice, std::string_view language) {
  QTextToSpeech* speech = Speech();
  if (!speech) return;
  if (!voice.empty()) {
    const QString name = ToQString(voice);
    auto named = std::find_if(voices_.begin(), voices_.end(),
                              [&](const QVoice& v) { return v.name() == name; });
    if (named != voices_.end()) return speech->setVoice(*named);
  }
  const QLocale locale(QString::fromUtf8(language.data(), static_cast<qsizetype>(language.size())));
  if (speech->availableLocales().contains(locale)) return speech->setLocale(locale);
  // A voice of the language in any of its countries.
  auto same = std::find_if(voices_.begin(), voices_.end(), [&](const QVoice& v) {
    return v.locale().language() == locale.language();
  });
  if (same != voices_.end()) speech->setVoice(*same);
}

void QtSpeechEngine::SetRate(int rate) {
  // Maps -100 to 100 onto Qt's -1.0 to 1.0: 50 becomes 0.5, and 250 is held at 1.0.
  if (QTextToSpeech* speech = Speech()) speech->setRate(std::clamp(rate, -100, 100) / 100.0);
}

void QtSpeechEngine::SetPitch(int pitch) {
  if (QTextToSpeech* speech = Speech()) speech->setPitch(std::clamp(pitch, -100, 100) / 100.0);
}

void QtSpeechEngine::Say(std::u16string_view text) {
  QTextToSpeech* speech = Speech();
  if (!speech) {
    // Fail reports to the listener only while an utterance is active, so this one has to count as
    // given first.
    active_ = true;
    return Fail(QStringLiteral("There is no speech service"));
  }
  // The one being spoken is ended first, so that the new one does not wait behind it.
  if (active_) speech->stop();
  active_ = true;
  // The flags and the timer are set before say(), so that a state change raised inside it already
  // finds them in place.
  awaitingStart_ = true;
  length_ = static_cast<qsizetype>(text.size());
  silence_.start(SilenceLimit(length_));
  speech->say(ToQString(text));
}

void QtSpeechEngine::Pause() {
  if (!speech_ || !active_) return;
  // A pause may last as long as the reader likes.
  silence_.stop();
  speech_->pause();
}

void QtSpeechEngine::Resume() {
  if (!speech_ || !active_) return;
  // The time allowed starts afresh for the whole text, since how much was spoken before the pause
  // is not recorded.
  silence_.start(SilenceLimit(length_));
  speech_->resume();
}

void QtSpeechEngine::Stop() {
  if (!speech_ || !active_) return;
  // Cleared before stop(), so that the Ready it brings about is not reported as a finished
  // utterance.
  active_ = false;
  silence_.stop();
  speech_->stop();
}

void QtSpeechEngine::OnState(QTextToSpeech::State state) {
  switch (state) {
    case QTextToSpeech::Speaking:
      awaitingStart_ = false;
      break;
    case QTextToSpeech::Ready:
      if (!active_ || awaitingStart_) break;
      active_ = false;
      silence_.stop();
      // Called last, with the utterance already closed, so the listener can give the next text
      // from within OnSpoken.
      if (SpeechListener* listener = Listener()) listener->OnSpoken();
      break;
    case QTextToSpeech::Error:
      Fail(speech_ ? speech_->errorString() : QString());
      break;
    case QTextToSpeech::Paused:
      break;
  }
}

void QtSpeechEngine::Fail(const QString& message) {
  // One failure can arrive both as errorOccurred and as the Error state; the first clears active_,
  // and the second then returns without reporting.
  const bool wasActive = active_;
  active_ = false;
  silence_.stop();
  if (!wasActive) return;
  if (SpeechListener* listener = Listener())
    listener->OnSpeechFailed(message.isEmpty() ? u"The speech service failed"
                                               : FromQString(message));
}

}  // namespace tovin
