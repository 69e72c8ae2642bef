/*
 * Drives reading aloud through a real view controller, with a fake speech service standing at one
 * end and the view's commands at the other. Commands start, pause, move or stop the reading, each
 * sentence spoken is appended to the fake's list, and finishing a sentence by hand is what brings
 * the next one, so no test waits on sound or time. The checks then compare the spoken text, the
 * highlight, the page shown and the count of held inhibitors. Each test has to open a book first,
 * since there is no view before that.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fakes/FakeSpeechEngine.h"
#include "fakes/FakeViewHost.h"
#include "fakes/RecordingErrorSink.h"
#include "fakes/TempDir.h"
#include "layout/FontCache.h"
#include "layout/TextFormatter.h"
#include "platform/IdleInhibitor.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "resources/CommandIds.h"
#include "settings/ColorProfile.h"
#include "settings/Parameters.h"
#include "view/ReadAloud.h"
#include "view/ViewController.h"

namespace tovin {
namespace {

using testing::FakeSpeechEngine;
using testing::FakeViewHost;

// Keeps a balance instead of a flag, so a second Inhibit without a Release shows as 2 and a
// surplus Release as -1.
class HoldingInhibitor : public IdleInhibitor {
 public:
  void Inhibit() override { ++held; }
  void Release() override { --held; }
  int held = 0;
};

// A book of paragraphs of two sentences each ("Tick 3 one. Tock 3 two."), in a window of a few
// lines, read through the fake service.
class ReadAloudTest : public ::testing::Test {
 protected:
  void Open(const std::string& text, int height = 60) {
    const auto file = settings.Dir().File("book.txt");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the book is opened from it.
    std::ofstream(file) << text;
    // A second Open in the same test replaces the view, but the speech fake and the inhibitor
    // stay, with what they have counted so far.
    view = std::make_unique<ViewController>(host, GaugeSources{}, &cache, &colours);
    view->SetSpeechEngine(&speech);
    view->SetReadingInhibitor(&inhibitor);
    view->InitAfterAttach({0, 0, 300, height});
    view->SetDocument(Book::Open(FromUtf8(file.string())));
    host.Forget();
  }
  // The number makes each sentence unique, so a skipped or repeated one is noticed: Ticks(2) gives
  // "Tick 0 one.", "Tock 0 two.", "Tick 1 one.", "Tock 1 two.".
  static std::string Ticks(int paragraphs) {
    std::string text;
    for (int i = 0; i < paragraphs; ++i)
      text += "Tick " + std::to_string(i) + " one. Tock " + std::to_string(i) + " two.\n";
    return text;
  }
  const ReadAloud& Reading() const { return view->GetReadAloud(); }
  TextFormatter& Page() const { return *view->Formatter(); }
  std::string Said() const { return speech.said.empty() ? "" : ToUtf8(speech.said.back()); }
  // The highlighted stretch is the sentence spoken, and it is on the page.
  void ExpectShown() const {
    // A failed ASSERT leaves only this helper, before the dereference below; the calling test runs
    // on.
    ASSERT_TRUE(Reading().Current());
    const Sentence& sentence = *Reading().Current();
    EXPECT_EQ(view->GetSelection().Start(), sentence.start);
    EXPECT_EQ(view->GetSelection().Length(), sentence.length);
    EXPECT_LE(Page().PageStart(), sentence.start);
    // The page's end is exclusive, and only the sentence's start has to be on the page: its tail
    // may run over.
    EXPECT_LT(sentence.start, Page().PageEnd());
  }

  testing::ScopedSettings settings;
  FakeViewHost host;
  FontCache cache;
  ColorProfile colours;
  FakeSpeechEngine speech;
  HoldingInhibitor inhibitor;
  // Declared last and so destroyed first, while the host, cache, colours, speech and inhibitor it
  // was given still exist.
  std::unique_ptr<ViewController> view;
};

TEST_F(ReadAloudTest, SpeaksTheSentencesInOrderWithTheHighlightAndTurnsThePages) {
  Open(Ticks(12));
  const FilePos first = Page().PageStart();
  view->OnCommand(command::kReadAloud);
  ASSERT_TRUE(Reading().IsReading());
  EXPECT_EQ(inhibitor.held, 1);
  std::vector<std::string> expected;
  for (int i = 0; i < 12; ++i) {
    expected.push_back("Tick " + std::to_string(i) + " one.");
    expected.push_back("Tock " + std::to_string(i) + " two.");
  }
  int turns = 0;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE(k);
    // One more sentence for each Finish, neither none nor two; stopping here also keeps the later
    // checks from comparing the wrong sentence.
    ASSERT_EQ(speech.said.size(), k + 1);
    EXPECT_EQ(Said(), expected[k]);
    ExpectShown();
    // Taken before Finish, because the page turns while the next sentence is being started.
    const FilePos start = Page().PageStart();
    speech.Finish();
    turns += Page().PageStart() != start;
  }
  EXPECT_GT(turns, 2);
  EXPECT_NE(Page().PageStart(), first);
  // The end of the book ends the reading and its highlight.
  EXPECT_FALSE(Reading().IsReading());
  EXPECT_EQ(view->GetSelection().Length(), 0);
  EXPECT_EQ(inhibitor.held, 0);
}

TEST_F(ReadAloudTest, StartsAtTheSelectionAndPagingMovesTheReading) {
  Open(Ticks(30));
  ViewController& v = *view;
  // The callback supplies the text to search for; the lower-case "tock 1" finds "Tock 1", six
  // characters, in the second paragraph.
  v.Find([](std::u16string& text, bool&) {
    text = u"tock 1";
    return true;
  });
  v.OnCommand(command::kSearchStep);
  ASSERT_EQ(v.GetSelection().Length(), 6);
  v.OnCommand(command::kReadAloud);
  EXPECT_EQ(Said(), "Tock 1 two.");
  ExpectShown();
  // The same command stops a reading that is under way.
  v.OnCommand(command::kReadAloud);
  EXPECT_FALSE(Reading().IsReading());

  v.OnCommand(action::kPageForward);
  const FilePos page = Page().PageStart();
  v.OnCommand(command::kReadAloud);
  EXPECT_EQ(Reading().Current()->start, page);
  // Paging by hand reads on from the new page's top; focus loss changes nothing.
  v.OnFocus(false);
  v.OnCommand(action::kPageForward);
  ASSERT_TRUE(Reading().IsReading());
  EXPECT_EQ(Reading().Current()->start, Page().PageStart());
  ExpectShown();
  // One notch towards the end of the book moves the page's top, and the reading has to follow it
  // as it does for paging.
  v.OnWheel(-120);
  EXPECT_EQ(Reading().Current()->start, Page().PageStart());
}

TEST_F(ReadAloudTest, PauseNextPreviousAndStop) {
  Open(Ticks(30));
  ViewController& v = *view;
  v.OnCommand(command::kReadAloud);
  v.OnCommand(action::kReadingNext);
  EXPECT_EQ(Said(), "Tock 0 two.");
  v.OnCommand(action::kReadingPause);
  EXPECT_TRUE(speech.paused);
  EXPECT_EQ(inhibitor.held, 0);
  CommandState state;
  ASSERT_TRUE(v.OnUpdateCommand(action::kReadingPause, state));
  EXPECT_TRUE(state.checked);
  // Moving while paused shows the sentence and keeps it for the resume.
  v.OnCommand(action::kReadingNext);
  EXPECT_EQ(Said(), "Tock 0 two.");
  EXPECT_EQ(ToUtf8(Reading().Current()->text), "Tick 1 one.");
  v.OnCommand(action::kReadingPause);
  EXPECT_EQ(Said(), "Tick 1 one.");
  EXPECT_EQ(inhibitor.held, 1);
  v.OnCommand(action::kReadingPrevious);
  EXPECT_EQ(Said(), "Tock 0 two.");
  // The first press goes back to "Tick 0 one."; the second finds nothing before it and stays
  // there.
  v.OnCommand(action::kReadingPrevious);
  v.OnCommand(action::kReadingPrevious);
  EXPECT_EQ(Said(), "Tick 0 one.");
  v.OnCommand(action::kReadingStop);
  EXPECT_FALSE(Reading().IsReading());
  EXPECT_FALSE(speech.speaking);
  EXPECT_EQ(inhibitor.held, 0);
  // A late end of sentence from the service must not set a stopped reading going again, so the
  // count has to stay the same.
  const std::size_t said = speech.said.size();
  speech.Finish();
  EXPECT_EQ(speech.said.size(), said);
}

TEST_F(ReadAloudTest, TheServiceDyingStopsTheReadingWithOneMessage) {
  Open(Ticks(5));
  testing::RecordingErrorSink errors;
  view->OnCommand(command::kReadAloud);
  speech.Die(u"the connection was lost");
  // The reading has already ended by now, so this second report must add no message.
  speech.Die(u"the connection was lost");
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0], u"Reading aloud stopped: the connection was lost");
  EXPECT_FALSE(Reading().IsReading());
  EXPECT_EQ(inhibitor.held, 0);
  // The reader goes on.
  view->OnCommand(action::kPageForward);
  view->OnCommand(command::kReadAloud);
  EXPECT_TRUE(Reading().IsReading());
}

TEST_F(ReadAloudTest, WithoutAServiceTheCommandIsDisabledAndSaysWhatToInstall) {
  Open(Ticks(5));
  speech.available = false;
  CommandState state;
  ASSERT_TRUE(view->OnUpdateCommand(command::kReadAloud, state));
  EXPECT_FALSE(state.enabled);
  EXPECT_EQ(state.toolTip, kNoSpeechTip);
  // Sent although it is disabled: the command itself has to refuse, not just its button.
  view->OnCommand(command::kReadAloud);
  EXPECT_FALSE(Reading().IsReading());
  EXPECT_TRUE(speech.said.empty());
  view->SetSpeechEngine(nullptr);
  // Cleared so that the checks below can't pass on what the first query left behind.
  state = {};
  ASSERT_TRUE(view->OnUpdateCommand(command::kReadAloud, state));
  EXPECT_FALSE(state.enabled);
  EXPECT_EQ(state.toolTip, kNoSpeechTip);
}

TEST_F(ReadAloudTest, VoiceRateAndPitchComeFromTheSettingsAndTheLanguageFromTheBook) {
  Open("Это было в г. Москве. Конец.\n");
  view->OnCommand(command::kReadAloud);
  EXPECT_EQ(speech.chosenVoice, u"");
  EXPECT_EQ(speech.chosenLanguage, "ru");
  // The full stop of the abbreviation "г." doesn't end the sentence, even with a capital letter
  // after it.
  EXPECT_EQ(Said(), "Это было в г. Москве.");
  // Stops the reading; the settings written next are picked up when it starts again.
  view->OnCommand(command::kReadAloud);
  WriteParameter(parameter::kSpeechVoice, u"Russian");
  WriteParameter(parameter::kSpeechRate, 40);
  WriteParameter(parameter::kSpeechPitch, -20);
  view->OnCommand(command::kReadAloud);
  EXPECT_EQ(speech.chosenVoice, u"Russian");
  EXPECT_EQ(speech.rate, 40);
  EXPECT_EQ(speech.pitch, -20);
}

TEST_F(ReadAloudTest, ABookThatNamesNoLanguageIsReadInThatOfThePage) {
  std::string text = "\xEF\xBB\xBF";  // UTF-8 throughout, though it begins in ASCII
  for (int i = 0; i < 60; ++i) text += "The clock struck. It was noon.\n";
  for (int i = 0; i < 60; ++i) text += "Часы пробили. Был полдень.\n";
  Open(text);
  view->OnCommand(command::kReadAloud);
  EXPECT_EQ(speech.chosenLanguage, "en");
  view->OnCommand(command::kReadAloud);
  // The English paragraphs are 0 to 59, so 70 lies among the Russian ones.
  view->GoTo({70, 0, 0});
  view->OnCommand(command::kReadAloud);
  EXPECT_EQ(speech.chosenLanguage, "ru");
  EXPECT_EQ(Said(), "Часы пробили.");
}

TEST_F(ReadAloudTest, NothingToReadBeepsAndManyQuickPressesLeaveNothingBehind) {
  Open("\n\n\n");
  view->OnCommand(command::kReadAloud);
  EXPECT_FALSE(Reading().IsReading());
  EXPECT_EQ(host.beeps, 1);
  Open(Ticks(40));
  for (int i = 0; i < 10000; ++i) view->OnCommand(command::kReadAloud);
  EXPECT_FALSE(Reading().IsReading());
  EXPECT_EQ(inhibitor.held, 0);
  // Odd presses start and even ones stop, so 10000 presses speak 5000 first sentences; the empty
  // book before them added none.
  EXPECT_EQ(speech.said.size(), 5000u);
  EXPECT_EQ(view->GetSelection().Length(), 0);
}

}  // namespace
}  // namespace tovin
