#include <gtest/gtest.h>

#include <thread>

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
  // Reading a missing value must not create its section.
  EXPECT_FALSE(SettingsStore::Default().KeyExists(profile.SectionKey(u"Parameters")));
  ASSERT_TRUE(profile.WriteInt(u"Parameters", u"DefEncoding", -1));
  // The default differs from the stored value, so a fallback can't pass for a read; -1 must also
  // survive as a signed number.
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

namespace tovin {
namespace {

// A worker reads what the store holds through a store of its own, never the one of the thread
// that writes; without one it would share that store's statements.
TEST(WorkerSettingsTest, AWorkerReadsThroughItsOwnStore) {
  testing::ScopedSettings settings;
  Profile::Application().WriteInt(u"Parameters", u"FileBufSize", 65536);
  SettingsStore* main = &SettingsStore::Default();
  SettingsStore* seen = nullptr;
  int value = 0;
  std::thread worker([&] {
    WorkerSettings own(SettingsStore::DefaultLocation());
    seen = &Profile::Application().Store();
    value = Profile::Application().GetInt(u"Parameters", u"FileBufSize", 0);
  });
  worker.join();
  EXPECT_NE(seen, main);
  EXPECT_EQ(value, 65536);
  EXPECT_EQ(&Profile::Application().Store(), main);
}

}  // namespace
}  // namespace tovin
