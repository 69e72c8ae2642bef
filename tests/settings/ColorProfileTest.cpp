/*
 * Checks how colour profiles are kept in one settings section and how the user moves between them.
 * Colours of the default profile, number 0, are stored under plain names such as "Text", those of
 * profile 2 as "Text_2"; a profile's own name is stored under its number, and the current number
 * under "Profile". Most tests write such values directly, then drive ColorProfile and look at the
 * colours shown or the names stored.
 */
#include <gtest/gtest.h>

#include <optional>

#include "fakes/TempDir.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "platform/TextInputPrompt.h"
#include "settings/ColorProfile.h"

namespace tovin {
namespace {

// Answers a prompt without a window. An answer of nullopt means the user cancelled, which differs
// from an empty string, an accepted blank name. The last question is kept in asked as title, label
// and initial text joined by bars.
class FakePrompt : public TextInputPrompt {
 public:
  explicit FakePrompt(std::optional<std::u16string> answer) : answer_(std::move(answer)) {}
  std::optional<std::u16string> Ask(std::u16string_view title, std::u16string_view label,
                                    std::u16string_view text) override {
    asked = std::u16string(title) + u"|" + std::u16string(label) + u"|" + std::u16string(text);
    return answer_;
  }
  std::u16string asked;

 private:
  std::optional<std::u16string> answer_;
};

class ColorProfileTest : public ::testing::Test {
 protected:
  // Goes to the settings directly, so an already loaded ColorProfile does not see the value until
  // it loads or selects again.
  static void Write(std::u16string_view name, std::int32_t value) {
    Profile::Application().WriteInt(kColorsSection, name, value);
  }
  // The value's name is a single character, u'0' + n, so n has to be from 0 to 9: 3 gives "3".
  static void Name(int n, std::u16string_view name) {
    Profile::Application().WriteString(kColorsSection, std::u16string(1, u'0' + n), name);
  }
  // Returns the names in the order the store lists them, which the tests below rely on when they
  // look at fixed positions.
  static std::vector<std::u16string> StoredNames() {
    std::vector<std::u16string> names;
    for (const StoredValue& v :
         SettingsStore::Default().Values(Profile::Application().SectionKey(kColorsSection)))
      names.push_back(v.name);
    return names;
  }

  // Declared before colours, so it is set up before the profile is constructed and outlives it.
  testing::ScopedSettings settings;
  ColorProfile colours;
};

TEST_F(ColorProfileTest, TableHasSixteenNamedColoursWithBuiltInDefaults) {
  EXPECT_EQ(u"Text", ColorProfile::Name(kColourText));
  EXPECT_EQ(u"Highlight 7", ColorProfile::Name(7));
  EXPECT_EQ(u"Highlighted Background", ColorProfile::Name(kColourHighlightedBackground));
  EXPECT_EQ(u"Autoscroll underline", ColorProfile::Name(kColourAutoscrollUnderline));
  EXPECT_EQ(MakeColour(129, 0, 0), colours.Get(2));
  EXPECT_EQ(MakeColour(16, 192, 255), colours.Get(kColourHighlightedBackground));
  EXPECT_EQ(MakeColour(203, 224, 199), colours.Get(kColourUserInputBackground));
  EXPECT_EQ(0xFFFFFFu, colours.Get(kColourBackground));
  // Valid indexes end at 15; one past the end gives 0, not an error.
  EXPECT_EQ(0u, colours.Get(16));
  EXPECT_EQ(u"Gauge_3", ColorProfile::ValueName(kColourGauge, 3));
}

TEST_F(ColorProfileTest, WithoutColorsSectionThereIsNoOtherProfile) {
  EXPECT_FALSE(colours.NextProfile());
  EXPECT_FALSE(colours.DeleteProfile());
  EXPECT_EQ(0, colours.CurrentProfile());
}

// The first load takes Text from the default profile. Profile 2 then has a background only, so
// Text stays 0x111111 as shown before, and Gauge, stored in neither, keeps its built-in colour.
TEST_F(ColorProfileTest, LoadKeepsColoursTheProfileLacks) {
  Write(u"Text", 0x111111);
  colours.LoadColors();
  Write(u"Profile", 2);
  Write(u"Background_2", 0x222222);
  colours.LoadColors();
  EXPECT_EQ(2, colours.CurrentProfile());
  EXPECT_EQ(0x111111u, colours.Get(kColourText));
  EXPECT_EQ(0x222222u, colours.Get(kColourBackground));
  EXPECT_EQ(ColorProfile::Default(kColourGauge), colours.Get(kColourGauge));
}

// Going back to profile 0 differs from loading any other: a colour it has not stored returns to
// the built-in one. Otherwise the 0x222222 background of profile 1 would stay on screen under the
// default profile. Both ways back are tried, SelectProfile(0) and NextProfile.
TEST_F(ColorProfileTest, DefaultAfterAnotherProfileShowsItsOwnColours) {
  Write(u"Text", 0x111111);  // stored for "Default"; the others are built in
  Write(u"Background_1", 0x222222);
  Write(u"Text_1", 0x333333);
  Name(1, u"Night");
  colours.SelectProfile(1);
  ASSERT_EQ(0x222222u, colours.Get(kColourBackground));
  colours.SelectProfile(0);
  EXPECT_EQ(0x111111u, colours.Get(kColourText));
  EXPECT_EQ(ColorProfile::Default(kColourBackground), colours.Get(kColourBackground));
  colours.SelectProfile(1);
  EXPECT_TRUE(colours.NextProfile());
  EXPECT_EQ(ColorProfile::Default(kColourBackground), colours.Get(kColourBackground));
}

TEST_F(ColorProfileTest, SaveWritesProfileAndEveryColourUnderItsNames) {
  colours.SelectProfile(3);
  colours.Set(kColourGauge, 0x0A0B0C);
  colours.SaveColors();
  std::vector<std::u16string> names = StoredNames();
  // One "Profile" value and 16 colours. Saving adds no name for profile 3, which has none stored.
  ASSERT_EQ(17u, names.size());
  EXPECT_EQ(u"Profile", names[0]);
  EXPECT_EQ(u"Text_3", names[1]);
  EXPECT_EQ(u"Autoscroll underline_3", names[16]);
  EXPECT_EQ(0x0A0B0C, Profile::Application().GetInt(kColorsSection, u"Gauge_3", 0));
}

TEST_F(ColorProfileTest, NextProfileCyclesInStoreOrderThroughDefault) {
  Write(u"Text", 0x000001);
  Write(u"Highlighted Background", 0x000002);  // longer than a profile name can be
  Name(1, u"Night");
  Write(u"Text_1", 0x000011);
  Name(2, u"Sepia");
  Write(u"Text_2", 0x000022);
  colours.LoadColors();
  std::vector<std::pair<int, Colour>> seen;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(colours.NextProfile());
    seen.emplace_back(colours.CurrentProfile(), colours.Get(kColourText));
  }
  // From profile 0 the steps go to 1, to 2 and round to 0 again, each showing its own Text colour.
  EXPECT_EQ((std::vector<std::pair<int, Colour>>{{1, 0x11}, {2, 0x22}, {0, 0x01}}), seen);
  // The fallback of -1 tells a stored 0 from a value that is missing.
  EXPECT_EQ(0, Profile::Application().GetInt(kColorsSection, u"Profile", -1));
}

TEST_F(ColorProfileTest, NewProfileTakesLowestFreeNumberAndShowsTheColoursShown) {
  Name(1, u"Night");
  Name(3, u"Sepia");
  Write(u"Text_3", 0x000033);
  colours.SelectProfile(3);
  FakePrompt cancel(std::nullopt);
  // Cancelling leaves the current profile as it was and reports false.
  EXPECT_FALSE(colours.NewProfile(cancel));
  EXPECT_EQ(u"New color profile|Profile name:|", cancel.asked);
  EXPECT_EQ(3, colours.CurrentProfile());

  FakePrompt ok(u"");
  // Numbers 1 and 3 are taken, so the new profile gets 2, and the next one below gets 4. It starts
  // with the colours on screen, here the 0x33 text of profile 3.
  EXPECT_TRUE(colours.NewProfile(ok));
  EXPECT_EQ(2, colours.CurrentProfile());
  EXPECT_EQ(0x33u, colours.Get(kColourText));
  // The fallback "missing" shows that the empty name really was stored; the number counts as taken
  // because of it.
  EXPECT_EQ(u"", Profile::Application().GetString(kColorsSection, u"2", u"missing"));
  EXPECT_TRUE(colours.NewProfile(ok));
  EXPECT_EQ(4, colours.CurrentProfile());
}

TEST_F(ColorProfileTest, HighContrastIsStoredOnceBlackOnWhiteAndWhiteOnBlack) {
  Name(1, u"Night");
  Name(3, u"Sepia");
  colours.ChooseHighContrast();
  // Like any new profile it takes the lowest free number, 2, between the two that exist.
  EXPECT_EQ(2, colours.CurrentProfile());
  EXPECT_TRUE(colours.HighContrast());
  EXPECT_EQ(u"High contrast", Profile::Application().GetString(kColorsSection, u"2", u""));
  EXPECT_EQ(2, ColorProfile::HighContrastNumber());
  for (int i = 0; i < ColorProfile::kCount; ++i) {
    SCOPED_TRACE(i);
    const bool white = i == kColourBackground || i == kColourUserInputBackground;
    EXPECT_EQ(colours.Get(i), white ? MakeColour(255, 255, 255) : MakeColour(0, 0, 0));
    // Checks the store as well as the colours shown: choosing the profile also saves it. The
    // fallback of -1 matches neither black nor white.
    EXPECT_EQ(Profile::Application().GetInt(kColorsSection, ColorProfile::ValueName(i, 2), -1),
              static_cast<std::int32_t>(colours.Get(i)));
  }
  colours.SelectProfile(0);
  EXPECT_FALSE(colours.HighContrast());
  EXPECT_EQ(MakeColour(16, 192, 255), colours.Get(kColourHighlightedBackground));
  // Chosen again it is the one stored, with the colours the user gave it since.
  Write(u"Text_2", 0x000033);
  // Counted after the user's colour is written, so that any value added by choosing the profile
  // again would show as a difference.
  const std::size_t stored = StoredNames().size();
  colours.ChooseHighContrast();
  EXPECT_EQ(2, colours.CurrentProfile());
  EXPECT_EQ(0x33u, colours.Get(kColourText));
  EXPECT_EQ(stored, StoredNames().size());
}

TEST_F(ColorProfileTest, DeleteSwitchesToTheNextProfileThenRemovesExactlyItsValues) {
  Name(1, u"Night");
  Name(2, u"Sepia");
  for (int i = 0; i < ColorProfile::kCount; ++i) {
    Write(ColorProfile::ValueName(i, 1), 0x100 + i);
    Write(ColorProfile::ValueName(i, 2), 0x200 + i);
  }
  // Ends in the digit 2 but belongs to profile 12, so removal has to match the whole ending "_2"
  // and leave this value in place.
  Write(u"Text_12", 0x12);
  colours.SelectProfile(2);
  // Profile 2 is the last in the cycle, so the switch goes to the default one before the values
  // named for 2 are removed.
  EXPECT_TRUE(colours.DeleteProfile());
  EXPECT_EQ(0, colours.CurrentProfile());
  std::vector<std::u16string> names = StoredNames();
  EXPECT_EQ(1u + 1 + 16 + 1, names.size());  // "1", its colours, "Text_12", "Profile"
  for (const std::u16string& name : names) {
    EXPECT_NE(u"2", name);
    EXPECT_FALSE(name.ends_with(u"_2")) << std::string(name.begin(), name.end());
  }
  EXPECT_EQ(0x12, Profile::Application().GetInt(kColorsSection, u"Text_12", 0));

  colours.SelectProfile(1);
  EXPECT_TRUE(colours.DeleteProfile());
  EXPECT_EQ(0, colours.CurrentProfile());
  // With both named profiles gone only the default is left, and that one cannot be deleted.
  EXPECT_FALSE(colours.DeleteProfile());
}

}  // namespace
}  // namespace tovin
