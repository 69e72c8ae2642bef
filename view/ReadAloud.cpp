/*
 * Keeps a speech engine going through the book, one sentence at a time. Start finds the first
 * sentence and Speak shows it on the page, highlights it and has it said; when the engine reports
 * it spoken, OnSpoken asks the SentenceReader for the one after current_ and goes back to Speak,
 * until none is left and the reading stops. Next, Previous and a page moved by hand join the same
 * path. state_ decides which engine reports count, and pageStart_ tells the reading's own page
 * turns from the reader's.
 */
#include "view/ReadAloud.h"

#include "layout/TextFormatter.h"
#include "platform/ErrorReport.h"
#include "platform/IdleInhibitor.h"
#include "records/Book.h"
#include "settings/Parameters.h"
#include "view/MouseInput.h"
#include "view/ReadingView.h"
#include "view/ViewHost.h"

namespace tovin {

namespace {

// Pages turned one by one to reach the next sentence (past pictures); farther, the page is laid
// out at the sentence.
constexpr int kMostTurns = 20;

constexpr std::u16string_view kAutomaticVoice = u"Automatic";

}  // namespace

ReadAloud::~ReadAloud() {
  if (engine_) {
    if (IsReading()) engine_->Stop();
    engine_->SetListener(nullptr);
  }
  if (inhibiting_ && inhibitor_) inhibitor_->Release();
}

// Stop comes first, while engine_ is still the old engine; that one then loses its listener before
// the new one gets it, so only one engine at a time reports here.
void ReadAloud::SetEngine(SpeechEngine* engine) {
  Stop();
  if (engine_) engine_->SetListener(nullptr);
  engine_ = engine;
  if (engine_) engine_->SetListener(this);
}

bool ReadAloud::OnCommand(unsigned id) {
  switch (id) {
    case command::kReadAloud:
      IsReading() ? Stop() : Start();
      return true;
    case action::kReadingPause:
      TogglePause();
      return true;
    case action::kReadingStop:
      Stop();
      return true;
    case action::kReadingNext:
      Next();
      return true;
    case action::kReadingPrevious:
      Previous();
      return true;
    default:
      return false;
  }
}

bool ReadAloud::OnUpdateCommand(unsigned id, CommandState& state) {
  switch (id) {
    case command::kReadAloud: {
      const bool speech = engine_ && engine_->Available();
      // Stays enabled while reading even if speech has gone, since the same command stops the
      // reading.
      state.enabled = IsReading() || (speech && view_.Formatter());
      state.checked = IsReading();
      if (!speech) state.toolTip = kNoSpeechTip;
      return true;
    }
    case action::kReadingPause:
      state.checked = IsPaused();
      [[fallthrough]];
    case action::kReadingStop:
    case action::kReadingNext:
    case action::kReadingPrevious:
      state.enabled = IsReading();
      return true;
    default:
      return false;
  }
}

bool ReadAloud::CanRead() {
  return engine_ && view_.Formatter() && view_.GetDocument() && engine_->Available();
}

// Made on first use and kept between readings. Callers must have a document and a formatter,
// because the language is taken from the page on screen.
SentenceReader& ReadAloud::Reader() {
  if (!reader_) reader_ = std::make_unique<SentenceReader>(*view_.GetDocument(), PageLanguage());
  return *reader_;
}

std::string ReadAloud::PageLanguage() const {
  std::u16string sample;
  for (const LineRecord& line : view_.Formatter()->Lines()) sample += line.text;
  return SpeechLanguage(*view_.GetDocument(), sample);
}

void ReadAloud::Start() {
  if (IsReading() || !CanRead()) return;
  TextFormatter& formatter = *view_.Formatter();
  const Selection& selection = mouse_.GetSelection();
  // A selection in another body than the page's does not count; reading then starts at the top of
  // the page.
  const FilePos from =
      selection.Length() > 0 && selection.Start().body == formatter.PageStart().body
          ? selection.Start()
          : formatter.PageStart();
  // A book that does not name its language is read in that of the page where reading starts.
  if (reader_ && reader_->Language() != PageLanguage()) reader_.reset();
  SentenceReader& reader = Reader();
  std::optional<Sentence> first = reader.Next(from);
  if (!first) {
    view_.Host().Beep();
    return;
  }
  const std::u16string voice = GetParameter(parameter::kSpeechVoice);
  engine_->Choose(voice == kAutomaticVoice ? std::u16string_view() : voice, reader.Language());
  // Asked again after Choose and before state_ changes, so giving up here leaves nothing to undo.
  if (!engine_->Available()) {
    ReportErrorText(std::u16string(kNoSpeechTip));
    return;
  }
  engine_->SetRate(GetParameter(parameter::kSpeechRate));
  engine_->SetPitch(GetParameter(parameter::kSpeechPitch));
  state_ = State::Speaking;
  Hold(true);
  pageStart_ = formatter.PageStart();
  Speak(std::move(first));
}

void ReadAloud::Stop() {
  if (!IsReading()) return;
  // Off before the engine is stopped: if the engine calls back meanwhile, OnSpoken and
  // OnSpeechFailed find no reading and do nothing.
  state_ = State::Off;
  sayOnResume_ = false;
  engine_->Stop();
  Hold(false);
  const Selection& selection = mouse_.GetSelection();
  // The highlight goes with the reading, unless the reader has selected something since.
  if (current_ && selection.Start() == current_->start && selection.Length() == current_->length)
    mouse_.SetSelection(current_->start, 0);
  current_.reset();
}

void ReadAloud::TogglePause() {
  if (state_ == State::Speaking) {
    state_ = State::Paused;
    engine_->Pause();
    Hold(false);
  } else if (state_ == State::Paused) {
    state_ = State::Speaking;
    Hold(true);
    // If the reading moved during the pause, Speak has stopped the old utterance and there is
    // nothing to resume, so the new sentence is said from its start.
    if (sayOnResume_ && current_)
      engine_->Say(current_->text);
    else
      engine_->Resume();
    sayOnResume_ = false;
  }
}

void ReadAloud::Next() {
  if (IsReading()) Speak(Reader().Next(AfterCurrent()));
}

void ReadAloud::Previous() {
  if (!IsReading() || !current_) return;
  std::optional<Sentence> previous = Reader().Previous(current_->start);
  // Before the first sentence of the body, its start again.
  Speak(previous ? std::move(previous) : current_);
}

void ReadAloud::FollowPage() {
  TextFormatter* formatter = view_.Formatter();
  // Show's own turns are passed over by moving_, and a page that starts where reading left it has
  // not been moved.
  if (!IsReading() || moving_ || !formatter || formatter->PageStart() == pageStart_) return;
  pageStart_ = formatter->PageStart();
  Speak(Reader().Next(pageStart_));
}

void ReadAloud::Forget() {
  Stop();
  reader_.reset();
}

void ReadAloud::OnSpoken() {
  if (state_ == State::Speaking) Speak(Reader().Next(AfterCurrent()));
}

void ReadAloud::OnSpeechFailed(std::u16string_view message) {
  if (!IsReading()) return;
  Stop();
  ReportError(u"Reading aloud stopped: %s", message);
}

void ReadAloud::Speak(std::optional<Sentence> sentence) {
  if (!sentence) {
    // The end of the body ends the reading.
    Stop();
    return;
  }
  current_ = std::move(sentence);
  Show(*current_);
  if (state_ == State::Paused) {
    engine_->Stop();
    sayOnResume_ = true;
    return;
  }
  engine_->Say(current_->text);
}

void ReadAloud::Show(const Sentence& sentence) {
  TextFormatter& formatter = *view_.Formatter();
  moving_ = true;
  bool turned = false;
  // The page end is exclusive: a sentence starting exactly there belongs to the next page.
  // TurnPage does not repaint, so the pages passed on the way are not drawn.
  for (int turns = 0; turns < kMostTurns && !(sentence.start < formatter.PageEnd()) &&
                      !formatter.IsAtEnd() && view_.TurnPage();
       ++turns)
    turned = true;
  // Reached when the sentence lies before the page, as after Previous, or is still ahead when the
  // turns ran out.
  if (sentence.start < formatter.PageStart() || !(sentence.start < formatter.PageEnd()))
    view_.MoveTo(sentence.start);
  else if (turned)
    view_.RepaintAll();
  moving_ = false;
  // Taken after every move, or FollowPage would mistake the reading's own turn for the reader's
  // and start again from the page's top.
  pageStart_ = formatter.PageStart();
  mouse_.SetSelection(sentence.start, sentence.length);
}

FilePos ReadAloud::AfterCurrent() const {
  if (!current_) return view_.Formatter() ? view_.Formatter()->PageStart() : FilePos{};
  // A start at offset 120 and a length of 35 give 155. That may be a space or the paragraph's end;
  // the SentenceReader passes over both.
  return {current_->start.para, current_->start.offset + current_->length, current_->start.body};
}

void ReadAloud::Hold(bool hold) {
  // inhibiting_ remembers the last call made, so Inhibit and Release alternate however often Hold
  // is asked for the same thing.
  if (!inhibitor_ || hold == inhibiting_) return;
  hold ? inhibitor_->Inhibit() : inhibitor_->Release();
  inhibiting_ = hold;
}

}  // namespace tovin
