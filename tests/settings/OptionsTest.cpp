/*
 * Checks how display and layout options travel between the settings store and the structs that
 * hold them. Raw values go in through WriteParameter or Profile, the Load functions turn them into
 * usable options, and FontCache is configured from the loaded result. The store is shared state
 * reached through static accessors, so the fixture's scoped settings must exist before a test
 * touches it. Options that are saved and then loaded must come back equal.
 */
#include <gtest/gtest.h>

#include "fakes/TempDir.h"
#include "layout/FontCache.h"
#include "platform/DesktopFonts.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "settings/DisplayOptions.h"
#include "settings/LayoutOptions.h"
#include "settings/Parameters.h"

namespace tovin {
namespace {

class OptionsTest : public ::testing::Test {
 protected:
  // Keeps the order in which the store yields the names, without sorting, so that a test can check
  // the order of writing.
  static std::vector<std::u16string> StoredNames() {
    std::vector<std::u16string> names;
    for (const StoredValue& v :
         SettingsStore::Default().Values(Profile::Application().SectionKey(kParametersSection)))
      names.push_back(v.name);
    return names;
  }
  testing::ScopedSettings settings;
};

TEST_F(OptionsTest, EmptyStoreGivesTheDefaults) {
  // The zeros and the empty face differ from defaults such as 18, 24 and 120, so those can come
  // only from the load.
  DisplayOptions display{0, 0, 0, u"", 0, 0, 0, 0, 0, 0};
  FontCache cache;
  LoadDisplayOptions(display);
  cache.Configure(display);
  // The desktop's defaults: a serif face near 18 pixels, real margins, patterns, some leading,
  // pages begun at chapters.
  EXPECT_EQ(
      (DisplayOptions{18, 0, 1, DesktopSerifFace(), 24, 1, 2, 0, 120, kHeadingBreaksChapters}),
      display);
  // A default-constructed struct must agree with what an empty store loads, or the two sets of
  // defaults have drifted apart.
  EXPECT_EQ(DisplayOptions{}, display);
  EXPECT_EQ(1, cache.Smoothing());
  EXPECT_FALSE(cache.AllBold());
  LayoutOptions layout{0, 0, 0, 0, 0};
  LoadLayoutOptions(layout);
  EXPECT_EQ(LayoutOptions{}, layout);
  EXPECT_EQ(2200000, GetParameter(parameter::kGamma));
  EXPECT_EQ(-1, GetParameter(parameter::kDefEncoding));
  EXPECT_EQ(16384, GetParameter(parameter::kFileBufSize));
  EXPECT_EQ(u"", GetParameter(parameter::kZipEncoding));
  EXPECT_TRUE(AllowOnlyOneInstance());
  EXPECT_FALSE(GetWindowPos());
}

// Out-of-range numbers are clamped or replaced: line spacing 300 becomes its limit 250, while 7
// columns fall back to 1 and orientation 450 to 0.
TEST_F(OptionsTest, StoredValuesAreNormalised) {
  WriteParameter(parameter::kColumns, 7);
  WriteParameter(parameter::kJustify, 5);
  WriteParameter(parameter::kFontBold, -1);
  WriteParameter(parameter::kHyphenate, 5);
  WriteParameter(parameter::kLineSpacing, 300);
  WriteParameter(parameter::kOrientation, 450);
  WriteParameter(parameter::kAllowOnlyOneInstance, 0);
  // An encoded placement has 44 bytes, so these 40 must read as no position at all.
  Profile::Application().WriteBinary(kParametersSection, u"WindowPos",
                                     std::vector<std::uint8_t>(40, 1));
  Profile::Application().WriteString(kParametersSection, u"FontSize", u"20");  // wrong type
  DisplayOptions display;
  FontCache cache;
  LoadDisplayOptions(display);
  cache.Configure(display);
  EXPECT_EQ(1, display.justify);
  EXPECT_EQ(1, display.bold);
  EXPECT_EQ(1, display.hyphenate);
  EXPECT_EQ(250, display.lineSpacing);
  EXPECT_EQ(0, display.orientation);
  EXPECT_EQ(18, display.fontSize);
  // Hyphenate keeps 0, 1 and 2, while -1 and the 5 above become 1. Loading must agree with the
  // helper.
  for (auto [stored, read] : {std::pair{0, 0}, {1, 1}, {2, 2}, {-1, 1}}) {
    WriteParameter(parameter::kHyphenate, stored);
    EXPECT_EQ(NormaliseHyphenate(stored), read);
    LoadDisplayOptions(display);
    EXPECT_EQ(read, display.hyphenate);
  }
  for (auto [stored, read] : {std::pair{0, 0}, {1, 1}, {2, 2}, {3, 1}, {-1, 1}}) {
    WriteParameter(parameter::kHeadingBreaks, stored);
    LoadDisplayOptions(display);
    EXPECT_EQ(read, display.headingBreaks);
  }
  EXPECT_EQ(100, NormaliseLineSpacing(99));
  EXPECT_EQ(100, NormaliseLineSpacing(100));
  LayoutOptions layout;
  LoadLayoutOptions(layout);
  EXPECT_EQ(1, layout.columns);
  EXPECT_FALSE(AllowOnlyOneInstance());
  EXPECT_FALSE(GetWindowPos());
  // A valid placement replaces the 40 bytes, after which the position can be read.
  WindowPlacement placement;
  placement.right = 640;
  WriteWindowPos(placement);
  ASSERT_TRUE(GetWindowPos());
  EXPECT_EQ(640, GetWindowPos()->right);
  // The size is held between 2 and 32: 1 is raised, 50 is cut.
  EXPECT_EQ(2, FontCacheSizeToStore(1));
  EXPECT_EQ(32, FontCacheSizeToStore(50));
}

TEST_F(OptionsTest, SavedOptionsReadBackInTheirWritingOrder) {
  const DisplayOptions display{18, 0, 2, u"DejaVu Serif", 7, 0, 1, 2700, 150, kHeadingBreaksNever};
  SaveDisplayOptions(display);
  const LayoutOptions layout{3, 0, 0, 1, 0x21};
  SaveLayoutOptions(layout);
  // Display names come before layout names because that save ran first. FontFace leads although
  // the font size is the struct's first field, so the order is the saver's own.
  EXPECT_EQ((std::vector<std::u16string>{
                u"FontFace", u"FontSize", u"FontBold", u"FontCleartype", u"Orientation", u"Margins",
                u"Justify", u"Hyphenate", u"LineSpacing", u"HeadingBreaks", u"ShowProgress",
                u"ProgressBar", u"Columns", u"RotateButtons", u"AutoRepeatLimit"}),
            StoredNames());
  DisplayOptions readDisplay;
  FontCache cache;
  LoadDisplayOptions(readDisplay);
  cache.Configure(readDisplay);
  EXPECT_EQ(display, readDisplay);
  EXPECT_EQ(u"DejaVu Serif", cache.Face());
  EXPECT_EQ(2700, cache.Rotation());
  EXPECT_EQ(18, cache.BaseSize());
  LayoutOptions readLayout;
  LoadLayoutOptions(readLayout);
  EXPECT_EQ(layout, readLayout);
}

}  // namespace
}  // namespace tovin
