#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/FilePos.h"
#include "platform/SpeechEngine.h"
#include "resources/CommandIds.h"
#include "view/CommandTarget.h"
#include "view/SentenceReader.h"

namespace tovin {

class IdleInhibitor;
class MouseInput;
class ReadingView;

// What the command says when there is no speech to be had.
inline constexpr std::u16string_view kNoSpeechTip =
    u"Reading aloud needs a speech service: install speech-dispatcher and espeak-ng";

// The book read aloud sentence by sentence from the page's first character, or from the
// selection's: the sentence spoken is highlighted as the selection is, and the page turns when
// the next sentence begins past its end. Paging by hand moves the reading to the new page;
// losing the focus does not stop it. While it speaks the session is kept from idling.
class ReadAloud : private SpeechListener {
 public:
  ReadAloud(ReadingView& view, MouseInput& mouse) : view_(view), mouse_(mouse) {}
  ~ReadAloud() override;
  ReadAloud(const ReadAloud&) = delete;
  ReadAloud& operator=(const ReadAloud&) = delete;

  // Both borrowed; without an engine nothing can be read.
  void SetEngine(SpeechEngine* engine);
  void SetIdleInhibitor(IdleInhibitor* inhibitor) { inhibitor_ = inhibitor; }
  SpeechEngine* Engine() const { return engine_; }

  // "Read aloud" and the reading actions; false for any other command.
  bool OnCommand(unsigned id);
  bool OnUpdateCommand(unsigned id, CommandState& state);

  void Start();
  void Stop();
  void TogglePause();
  void Next();
  void Previous();
  // After the page moved: when another hand moved it, reading goes on from its top.
  void FollowPage();
  // A new book, or the book parsed again: reading stops and the book's language is found again.
  void Forget();

  bool IsReading() const { return state_ != State::Off; }
  bool IsPaused() const { return state_ == State::Paused; }
  // The sentence being spoken, or waiting while paused.
  const std::optional<Sentence>& Current() const { return current_; }

 private:
  enum class State { Off, Speaking, Paused };

  void OnSpoken() override;
  void OnSpeechFailed(std::u16string_view message) override;

  bool CanRead();
  SentenceReader& Reader();
  std::string PageLanguage() const;
  // Speaks the sentence, or ends the reading when there is none.
  void Speak(std::optional<Sentence> sentence);
  // Brings the sentence onto the page and highlights it.
  void Show(const Sentence& sentence);
  FilePos AfterCurrent() const;
  void Hold(bool hold);

  ReadingView& view_;
  MouseInput& mouse_;
  SpeechEngine* engine_ = nullptr;
  IdleInhibitor* inhibitor_ = nullptr;
  bool inhibiting_ = false;
  State state_ = State::Off;
  std::unique_ptr<SentenceReader> reader_;
  std::optional<Sentence> current_;
  // The page as reading left it: any other start means the reader moved it.
  FilePos pageStart_;
  bool moving_ = false;
  // Paused while the reading moved: resuming speaks the new sentence.
  bool sayOnResume_ = false;
};

}  // namespace tovin
