#include "app/ProfileCommands.h"

#include <gtest/gtest.h>

#include "settings/ColorProfile.h"
#include "platform/TextInputPrompt.h"
#include "fakes/TempDir.h"
#include "platform/Profile.h"

namespace tovin {
namespace {

class NamePrompt : public TextInputPrompt {
 public:
  std::optional<std::u16string> Ask(std::u16string_view, std::u16string_view,
                                    std::u16string_view) override {
    return u"Night";
  }
};

struct ProfileCommandsTest : ::testing::Test {
  testing::ScopedSettings settings;
  ColorProfile colors;
  NamePrompt prompt;
  int repaints = 0;
  ProfileCommands commands{colors, prompt, [this] { ++repaints; }};

  bool DeleteEnabled() {
    CommandState state;
    EXPECT_TRUE(commands.OnUpdateCommand(32840, state));
    return state.enabled;
  }
};

TEST_F(ProfileCommandsTest, WithoutProfilesNextDoesNothingAndDeleteIsDisabled) {
  EXPECT_TRUE(commands.OnCommand(131));
  EXPECT_EQ(repaints, 0);
  EXPECT_FALSE(DeleteEnabled());
  CommandState state;
  EXPECT_FALSE(commands.OnUpdateCommand(57634, state));
  EXPECT_FALSE(commands.OnCommand(57634));
}

TEST_F(ProfileCommandsTest, NewPickNextAndDeleteRepaintWhenTheColoursChange) {
  EXPECT_TRUE(commands.OnCommand(32839));  // profile 1, current
  EXPECT_EQ(colors.CurrentProfile(), 1);
  EXPECT_TRUE(DeleteEnabled());
  EXPECT_TRUE(commands.OnCommand(610));  // Default
  EXPECT_EQ(colors.CurrentProfile(), 0);
  EXPECT_TRUE(commands.OnCommand(131));
  EXPECT_EQ(colors.CurrentProfile(), 1);
  EXPECT_TRUE(commands.OnCommand(32840));
  EXPECT_EQ(colors.CurrentProfile(), 0);
  EXPECT_EQ(Profile::Application().GetString(u"Colors", u"1", u"gone"), u"gone");
  EXPECT_EQ(repaints, 4);
}

}  // namespace
}  // namespace tovin
