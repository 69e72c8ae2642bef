#include <gtest/gtest.h>

#include "fakes/TempDir.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"

namespace tovin {
namespace {

TEST(ProfileTest, SectionsLiveBelowTheApplicationRootAndReadsFallBackToDefaults) {
  testing::ScopedSettings settings;
  Profile profile(ApplicationRootKey(u"tovin-reader"));
  EXPECT_EQ(profile.SectionKey(u"Parameters"), u"Software\\Tovin\\tovin-reader\\Parameters");

  EXPECT_EQ(profile.GetInt(u"Parameters", u"FontSize", 12), 12);
  EXPECT_FALSE(SettingsStore::Default().KeyExists(profile.SectionKey(u"Parameters")));
  ASSERT_TRUE(profile.WriteInt(u"Parameters", u"DefEncoding", -1));
  EXPECT_EQ(profile.GetInt(u"Parameters", u"DefEncoding", 7), -1);

  ASSERT_TRUE(profile.WriteString(u"Parameters", u"FontFace", u"Tahoma"));
  EXPECT_EQ(profile.GetString(u"Parameters", u"FontFace", u"x"), u"Tahoma");
  // A value of the wrong type gives the default.
  EXPECT_EQ(profile.GetInt(u"Parameters", u"FontFace", 5), 5);
  EXPECT_EQ(profile.GetString(u"Parameters", u"DefEncoding", u"none"), u"none");
  EXPECT_FALSE(profile.GetBinary(u"Parameters", u"WindowPos"));
  const std::uint8_t placement[44] = {44};
  ASSERT_TRUE(profile.WriteBinary(u"Parameters", u"WindowPos", placement));
  EXPECT_EQ(profile.GetBinary(u"Parameters", u"WindowPos")->size(), 44u);
}

}  // namespace
}  // namespace tovin
