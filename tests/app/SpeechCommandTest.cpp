/*
 * Runs SpeechCommand with a fake engine and a lambda in place of the dialog. The command hands the
 * lambda the current values and a VoiceChoices, and the lambda's return value stands for OK or
 * Cancel: on true the edited values reach the stored parameters, on false they are dropped. The
 * voices come from the engine, either at once or when a test calls AnswerVoices, so the answer can
 * be placed during the dialog or after it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/SpeechCommand.h"
#include "fakes/FakeSpeechEngine.h"
#include "fakes/TempDir.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "resources/CommandIds.h"
#include "settings/Parameters.h"

namespace tovin {
namespace {

TEST(SpeechCommandTest, OkWritesWhatChangedAndCancelNothing) {
  testing::ScopedSettings settings;
  testing::FakeSpeechEngine engine;
  std::vector<VoiceChoices::Choice> shown;
  SpeechValues seen;
  SpeechValues answer{u"Russian", 30, 0};
  bool ok = true;
  SpeechCommand command(engine, [&](SpeechValues& values, VoiceChoices& voices) {
    // Copies are taken before the answer overwrites values, so the test can check what the dialog
    // was opened with.
    seen = values;
    shown = voices.Choices();
    values = answer;
    return ok;
  });
  CommandState state;
  EXPECT_TRUE(command.OnUpdateCommand(command::kSpeechOptions, state));
  EXPECT_TRUE(state.enabled);
  EXPECT_FALSE(command.OnCommand(command::kGeneral));

  ASSERT_TRUE(command.OnCommand(command::kSpeechOptions));
  EXPECT_EQ(seen, (SpeechValues{u"Automatic", 0, 0}));
  EXPECT_EQ(shown, (std::vector<VoiceChoices::Choice>{{u"Automatic", u"Automatic"},
                                                      {u"English (en)", u"English"},
                                                      {u"Russian (ru)", u"Russian"}}));
  EXPECT_EQ(CurrentSpeech(), answer);
  // The pitch kept its default: only what changed is stored.
  const Profile& profile = Profile::Application();
  // The answer's pitch of 0 equals the default, so no value is stored for it, whereas the rate
  // went from 0 to 30.
  EXPECT_FALSE(profile.Store().ReadValue(profile.SectionKey(kParametersSection), u"SpeechPitch"));
  EXPECT_TRUE(profile.Store().ReadValue(profile.SectionKey(kParametersSection), u"SpeechRate"));

  ok = false;
  // All three values differ from the stored ones, so a Cancel that wrote even one of them would
  // show below.
  answer = {u"English", -50, 10};
  ASSERT_TRUE(command.OnCommand(command::kSpeechOptions));
  EXPECT_EQ(CurrentSpeech(), (SpeechValues{u"Russian", 30, 0}));
}

// The dialog is open while the service has not answered; the voices come into it when the answer
// does, and one that fails leaves the dialog working with what it has.
TEST(SpeechCommandTest, TheDialogOpensBeforeTheVoicesAndTakesThemWhenTheyCome) {
  struct Case {
    const char* name;
    std::u16string problem;
    std::vector<std::u16string> voices;
    std::u16string status;
  } cases[] = {
      {"answered", u"", {u"Automatic", u"English", u"Russian", u"Gone voice"}, u""},
      {"failed",
       u"The speech service did not list its voices in time",
       {u"Automatic", u"Gone voice"},
       u"The speech service did not list its voices in time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScopedSettings settings;
    WriteParameter(parameter::kSpeechVoice, std::u16string(u"Gone voice"));
    testing::FakeSpeechEngine engine;
    engine.answerVoices = false;
    engine.voices = {{u"English", "en"}, {u"Russian", "ru"}};
    std::vector<std::u16string> before, after;
    std::u16string waiting, status;
    int changes = 0;
    SpeechCommand command(engine, [&](SpeechValues& values, VoiceChoices& voices) {
      for (const auto& choice : voices.Choices()) before.push_back(choice.voice);
      waiting = voices.Status();
      voices.SetOnChange([&] { ++changes; });
      // The answer arrives while the lambda is still running, so before and after are two views of
      // one opening.
      engine.AnswerVoices(c.problem);
      for (const auto& choice : voices.Choices()) after.push_back(choice.voice);
      status = voices.Status();
      values.rate = 40;
      return true;
    });
    ASSERT_TRUE(command.OnCommand(command::kSpeechOptions));
    EXPECT_EQ(before, (std::vector<std::u16string>{u"Automatic", u"Gone voice"}));
    EXPECT_EQ(waiting, u"Asking the speech service for its voices...");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(after, c.voices);
    EXPECT_EQ(status, c.status);
    // The lambda changes just the rate; the voice stays as stored though the service does not list
    // it.
    EXPECT_EQ(CurrentSpeech(), (SpeechValues{u"Gone voice", 40, 0}));
  }
}

// The service answers only after the dialog closed: nobody is told, and the next opening asks
// again.
TEST(SpeechCommandTest, AnAnswerAfterTheDialogClosedIsDropped) {
  testing::ScopedSettings settings;
  testing::FakeSpeechEngine engine;
  engine.answerVoices = false;
  int opened = 0;
  SpeechCommand command(engine, [&](SpeechValues&, VoiceChoices& voices) {
    ++opened;
    voices.SetOnChange([] { ADD_FAILURE() << "told after it closed"; });
    return false;
  });
  ASSERT_TRUE(command.OnCommand(command::kSpeechOptions));
  ASSERT_TRUE(command.OnCommand(command::kSpeechOptions));
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(engine.voiceAsks.size(), 2u);
  // Both openings are over by now, so a notification here would run the ADD_FAILURE callback.
  engine.AnswerVoices();
}

TEST(SpeechCommandTest, StoredValuesOutsideTheRangeReadAtItsEnds) {
  testing::ScopedSettings settings;
  WriteParameter(parameter::kSpeechRate, 900);
  WriteParameter(parameter::kSpeechPitch, -900);
  // A stored 900 is read as 100 and -900 as -100.
  EXPECT_EQ(CurrentSpeech(), (SpeechValues{u"Automatic", 100, -100}));
  ApplySpeech({u"Automatic", 250, -100});
  EXPECT_EQ(GetParameter(parameter::kSpeechRate), 100);
}

}  // namespace
}  // namespace tovin
