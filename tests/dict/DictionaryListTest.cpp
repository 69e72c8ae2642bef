/*
 * Tests the dictionary list, which is kept in one setting as the active index and the entries,
 * separated by question marks. Reading puts ":Disable" in front as entry 0, and writing leaves it
 * out, so index 1 is the first stored entry.
 */
#include <gtest/gtest.h>

#include "dict/DictionaryList.h"
#include "fakes/TempDir.h"
#include "settings/Parameters.h"

namespace tovin {
namespace {

TEST(DictionaryListTest, TheSettingReadsAsTheListAndItsActiveEntry) {
  testing::ScopedSettings settings;
  // An index past the last entry or too large for a number falls back to 0. Without a leading
  // number the text is itself an entry, and a star before a path is removed.
  const struct {
    std::u16string setting;
    std::vector<std::u16string> entries;
    int active;
  } cases[] = {
      {u"", {u":Disable"}, 0},
      {u"1?/d/en-ru.dic?/d/de-ru.dic", {u":Disable", u"/d/en-ru.dic", u"/d/de-ru.dic"}, 1},
      {u"5?/d/en.dic", {u":Disable", u"/d/en.dic"}, 0},
      {u"2?*/d/a.dic?:Lingvo", {u":Disable", u"/d/a.dic", u":Lingvo"}, 2},
      {u"/d/a.dic", {u":Disable", u"/d/a.dic"}, 0},
      {u"99999999999999999999?x", {u":Disable", u"x"}, 0},
  };
  for (const auto& c : cases) {
    WriteParameter(parameter::kDictionary, c.setting);
    const DictionaryList list = ReadDictionaryList();
    EXPECT_EQ(c.entries, list.entries);
    EXPECT_EQ(c.active, list.active);
  }
}

TEST(DictionaryListTest, SelectingWritesTheListBackWithTheNewIndex) {
  testing::ScopedSettings settings;
  WriteDictionaryList({u"/d/a.dic", u"/d/b.dic"}, 1);
  EXPECT_EQ(u"1?/d/a.dic?/d/b.dic", GetParameter(parameter::kDictionary));
  SelectDictionary(2);
  EXPECT_EQ(u"2?/d/a.dic?/d/b.dic", GetParameter(parameter::kDictionary));
  SelectDictionary(0);
  EXPECT_EQ(0, ReadDictionaryList().active);
  EXPECT_EQ(u"Disable", DictionaryLabel(u":Disable"));
  EXPECT_EQ(u"b.dic", DictionaryLabel(u"/d/b.dic"));
  // A backslash ends a folder name too, whatever the platform.
  EXPECT_EQ(u"en.dic", DictionaryLabel(u"C:\\dict\\en.dic"));
}

}  // namespace
}  // namespace tovin
