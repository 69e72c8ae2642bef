/*
 * Sends command and action ids to ProfileCommands and checks the profile it leaves current, the
 * enabled state it reports and how often it asks for a repaint. The fixture hands it a real
 * ColorProfile, a prompt that answers with a fixed name and a callback that counts. A test calls
 * OnCommand or OnUpdateCommand, then reads colours and repaints; a false return means the id was
 * not handled.
 */
#include <gtest/gtest.h>

#include "app/ProfileCommands.h"
#include "fakes/TempDir.h"
#include "platform/Profile.h"
#include "platform/TextInputPrompt.h"
#include "resources/CommandIds.h"
#include "settings/ColorProfile.h"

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
  ColorProfile colours;
  NamePrompt prompt;
  int repaints = 0;
  // Members are built in the order declared, so the settings are in scope before colours is, and
  // colours and prompt exist before they are passed on here.
  ProfileCommands commands{colours, prompt, [this] { ++repaints; }};

  bool DeleteEnabled() {
    CommandState state;
    EXPECT_TRUE(commands.OnUpdateCommand(command::kDeleteProfile, state));
    return state.enabled;
  }
};

TEST_F(ProfileCommandsTest, WithoutProfilesNextDoesNothingAndDeleteIsDisabled) {
  EXPECT_TRUE(commands.OnCommand(action::kNextProfile));
  EXPECT_EQ(repaints, 0);
  EXPECT_FALSE(DeleteEnabled());
  CommandState state;
  EXPECT_FALSE(commands.OnUpdateCommand(command::kCopy, state));
  EXPECT_FALSE(commands.OnCommand(command::kCopy));
}

TEST_F(ProfileCommandsTest, NewPickNextAndDeleteRepaintWhenTheColoursChange) {
  EXPECT_TRUE(commands.OnCommand(command::kNewProfile));  // profile 1, current
  EXPECT_EQ(colours.CurrentProfile(), 1);
  EXPECT_TRUE(DeleteEnabled());
  EXPECT_TRUE(commands.OnCommand(command::kProfileFirst));  // Default
  EXPECT_EQ(colours.CurrentProfile(), 0);
  EXPECT_TRUE(commands.OnCommand(action::kNextProfile));
  EXPECT_EQ(colours.CurrentProfile(), 1);
  EXPECT_TRUE(commands.OnCommand(command::kDeleteProfile));
  EXPECT_EQ(colours.CurrentProfile(), 0);
  EXPECT_EQ(Profile::Application().GetString(u"Colors", u"1", u"gone"), u"gone");
  // One repaint each for new, first, next and delete makes 4.
  EXPECT_EQ(repaints, 4);
}

TEST_F(ProfileCommandsTest, HighContrastIsChosenAndRepainted) {
  CommandState state;
  EXPECT_TRUE(commands.OnUpdateCommand(command::kHighContrast, state));
  EXPECT_TRUE(commands.OnCommand(command::kHighContrast));
  EXPECT_EQ(colours.CurrentProfile(), 1);
  EXPECT_TRUE(colours.HighContrast());
  EXPECT_EQ(repaints, 1);
}

}  // namespace
}  // namespace tovin
