/*
 * Checks how the menus whose items depend on data are built: recent books, colour profiles and
 * dictionaries. The recent files menu keeps its items and is rebuilt by Refresh only when needed,
 * while the other two are made anew by plain functions from stored values or a list. An item's
 * command identifier is a first identifier plus a number, so the tests check identifiers as well
 * as texts and check marks.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/DynamicMenus.h"
#include "fakes/TempDir.h"
#include "resources/CommandIds.h"

namespace tovin {
namespace {

// Refresh returns whether it rebuilt the items. The very first call does so even with no books,
// since the "No Files" item has to be made; after that the number goes 200, 200, 300, which gives
// rebuilt, kept, rebuilt.
TEST(RecentFilesMenuTest, RebuiltOnlyWhenTheNewestBookChanged) {
  RecentFilesMenu menu;
  EXPECT_TRUE(menu.Refresh({}, std::nullopt));
  ASSERT_EQ(menu.Items().size(), 1u);
  EXPECT_EQ(menu.Items()[0].text, u"No Files");
  EXPECT_FALSE(menu.Items()[0].enabled);

  EXPECT_TRUE(menu.Refresh({u"/b/new.fb2", u"/b/old.txt"}, 200));
  ASSERT_EQ(menu.Items().size(), 2u);
  EXPECT_EQ(menu.Items()[0].id, command::kRecentFirst);
  EXPECT_EQ(menu.Items()[1].text, u"old.txt");
  EXPECT_FALSE(menu.Refresh({u"/b/new.fb2", u"/b/old.txt"}, 200));
  EXPECT_EQ(menu.PathOf(1), u"/b/old.txt");
  // Two books have the indices 0 and 1, so 2 gives no path.
  EXPECT_FALSE(menu.PathOf(2));
  EXPECT_TRUE(menu.Refresh({u"/b/newer.fb2"}, 300));
  EXPECT_EQ(menu.Items()[0].text, u"newer.fb2");
}

// A book with a title is named by it and its authors, as the window title names it.
TEST(RecentFilesMenuTest, BooksAreNamedByTitleAndAuthor) {
  testing::TempDir dir;
  std::ofstream(dir.File("tale.fb2"))
      << "<?xml "
         "version='1.0'?><FictionBook><description><title-info><author><last-name>Keeper</"
         "last-name></author>"
         "<book-title>Clocks</book-title></title-info></description><body/></FictionBook>";
  RecentFilesMenu menu;
  // The second file does not exist, so no title can be read and its file name serves instead.
  menu.Refresh({dir.File("tale.fb2").u16string(), u"/gone/old.fb2"}, 1);
  ASSERT_EQ(menu.Items().size(), 2u);
  EXPECT_EQ(menu.Items()[0].text, u"Clocks \u2014 Keeper");
  EXPECT_EQ(menu.Items()[1].text, u"old.fb2");
}

TEST(ProfileMenuItemsTest, OnlyNumberedStringValuesBecomeProfiles) {
  testing::TempDir dir;
  SettingsStore store(dir.File("registry.sqlite3"));
  store.WriteDword(u"C", u"Profile", 2);
  store.WriteString(u"C", u"2", u"Night");
  store.WriteDword(u"C", u"Text", 0);
  store.WriteDword(u"C", u"3", 7);            // a number name without a string
  store.WriteString(u"C", u"Gauge_2", u"x");  // not a number
  store.WriteString(u"C", u"1", u"Sepia");
  // Profile 2 is the current one. The items follow the order of the stored values, Night before
  // Sepia, yet their identifiers come from the value names 2 and 1.
  auto items = ProfileMenuItems(store.Values(u"C"), 2);
  ASSERT_EQ(items.size(), 4u);  // and the offer of "High contrast"
  EXPECT_EQ(items[0].text, u"Default");
  EXPECT_FALSE(items[0].checked);
  EXPECT_EQ(items[1].id, command::kProfileFirst + 2);
  EXPECT_EQ(items[1].text, u"Night");
  EXPECT_TRUE(items[1].checked);
  EXPECT_EQ(items[2].id, command::kProfileFirst + 1);
  // With nothing stored and profile 0, the check is on Default.
  EXPECT_EQ(ProfileMenuItems({}, 0).front().checked, true);
}

TEST(ProfileMenuItemsTest, HighContrastIsOfferedUntilItIsStored) {
  testing::TempDir dir;
  SettingsStore store(dir.File("registry.sqlite3"));
  store.WriteString(u"C", u"1", u"Night");
  auto items = ProfileMenuItems(store.Values(u"C"), 0);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[2].id, command::kHighContrast);
  EXPECT_EQ(items[2].text, u"High contrast");
  EXPECT_FALSE(items[2].checked);
  // Once stored, "High contrast" is an ordinary profile with the identifier of its number, and the
  // separate offer is gone. The count therefore stays at three.
  store.WriteString(u"C", u"2", u"High contrast");
  items = ProfileMenuItems(store.Values(u"C"), 2);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[2].id, command::kProfileFirst + 2);
  EXPECT_TRUE(items[2].checked);
}

TEST(DictionaryMenuItemsTest, EntriesWithTheActiveCheckedThenConfigure) {
  DictionaryList list;
  // One path has slashes and the other backslashes; the menu shows the part after the last
  // separator of either kind.
  list.entries.insert(list.entries.end(), {u"/d/en-ru.dic", u"C:\\dict\\de-ru.dic"});
  list.active = 2;
  const std::vector<DynamicItem> items = DictionaryMenuItems(list);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].text, u"Disable");
  EXPECT_EQ(items[0].id, command::kDictionaryFirst);
  EXPECT_FALSE(items[0].checked);
  EXPECT_EQ(items[1].text, u"en-ru.dic");
  EXPECT_EQ(items[2].text, u"de-ru.dic");
  EXPECT_EQ(items[2].id, command::kDictionaryFirst + 2);
  EXPECT_TRUE(items[2].checked);
  EXPECT_TRUE(items[3].separator);
  EXPECT_EQ(items[4].text, u"Configure...");
  EXPECT_EQ(items[4].id, command::kConfigureDictionaries);

  // The commands reach entry 100; longer lists are edited in the dialog only.
  list.entries.resize(150, u"/d/more.dic");
  // Rows 0 to 100 are "Disable" and the first hundred dictionaries; the separator and
  // "Configure..." bring the total to 103.
  const std::vector<DynamicItem> many = DictionaryMenuItems(list);
  ASSERT_EQ(many.size(), 103u);
  EXPECT_EQ(many[100].id, command::kDictionaryLast);
}

}  // namespace
}  // namespace tovin
