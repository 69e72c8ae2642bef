#include <gtest/gtest.h>

#include <vector>

#include "app/SpeechCommand.h"
#include "fakes/TempDir.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "resources/CommandIds.h"
#include "settings/Parameters.h"

namespace tovin {
namespace {

TEST(SpeechCommandTest, OkWritesWhatChangedAndCancelNothing) {
  testing::ScopedSettings settings;
  int listed = 0;
  std::vector<SpeechVoice> shown;
  SpeechValues seen;
  SpeechValues answer{u"Russian", 30, 0};
  bool ok = true;
  SpeechCommand command(
      [&] {
        ++listed;
        return std::vector<SpeechVoice>{{u"English", "en"}, {u"Russian", "ru"}};
      },
      [&](SpeechValues& values, const std::vector<SpeechVoice>& voices) {
        seen = values;
        shown = voices;
        values = answer;
        return ok;
      });
  CommandState state;
  EXPECT_TRUE(command.OnUpdateCommand(command::kSpeechOptions, state));
  EXPECT_TRUE(state.enabled);
  EXPECT_FALSE(command.OnCommand(command::kGeneral));
  EXPECT_EQ(listed, 0);

  ASSERT_TRUE(command.OnCommand(command::kSpeechOptions));
  EXPECT_EQ(seen, (SpeechValues{u"Automatic", 0, 0}));
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(CurrentSpeech(), answer);
  // The pitch kept its default: only what changed is stored.
  const Profile& profile = Profile::Application();
  EXPECT_FALSE(profile.Store().ReadValue(profile.SectionKey(kParametersSection), u"SpeechPitch"));
  EXPECT_TRUE(profile.Store().ReadValue(profile.SectionKey(kParametersSection), u"SpeechRate"));

  ok = false;
  answer = {u"English", -50, 10};
  ASSERT_TRUE(command.OnCommand(command::kSpeechOptions));
  EXPECT_EQ(CurrentSpeech(), (SpeechValues{u"Russian", 30, 0}));
  EXPECT_EQ(listed, 2);
}

TEST(SpeechCommandTest, StoredValuesOutsideTheRangeReadAtItsEnds) {
  testing::ScopedSettings settings;
  WriteParameter(parameter::kSpeechRate, 900);
  WriteParameter(parameter::kSpeechPitch, -900);
  EXPECT_EQ(CurrentSpeech(), (SpeechValues{u"Automatic", 100, -100}));
  ApplySpeech({u"Automatic", 250, -100});
  EXPECT_EQ(GetParameter(parameter::kSpeechRate), 100);
}

}  // namespace
}  // namespace tovin
