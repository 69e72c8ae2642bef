/*
 * Checks the editor behind the dictionary list dialog and the command that runs it.
 * DictionariesEditor holds the rows and a mark on the active one; adding and removing rows changes
 * only the editor until the list is accepted and written to the dictionary parameter. Rows count
 * from 0 but the active number counts from 1, because 0 turns lookups off.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/DictionariesCommand.h"
#include "app/DictionariesEditor.h"
#include "dict/DicTestFiles.h"
#include "dict/DictionaryList.h"
#include "fakes/RecordingErrorSink.h"
#include "fakes/TempDir.h"
#include "platform/Utf.h"
#include "resources/CommandIds.h"
#include "settings/Parameters.h"
#include "view/ViewController.h"

namespace tovin {
namespace {

// Appends the paths to whatever a new list already holds instead of replacing it.
DictionaryList ListOf(std::vector<std::u16string> paths, int active) {
  DictionaryList list;
  list.entries.insert(list.entries.end(), paths.begin(), paths.end());
  list.active = active;
  return list;
}

TEST(DictionariesEditorTest, OkPrefersTheSelectedRowThenTheMarkedOneThenDisable) {
  const struct {
    int active;
    std::optional<std::size_t> removed;
    std::optional<std::size_t> selected;
    int expected;
  } cases[] = {
      {2, std::nullopt, 0, 1},             // a selected row wins
      {2, std::nullopt, std::nullopt, 2},  // else the marked row
      {2, 0, std::nullopt, 1},             // the mark moves with its row
      {2, 1, std::nullopt, 0},             // the marked row is gone: lookups off
      {0, std::nullopt, std::nullopt, 0},  // off stays off
      {0, std::nullopt, 2, 3},             // unless a row is selected
  };
  // With b.dic marked as 2, removing row 0 moves it up to row 0, which gives 1; removing row 1
  // takes the mark away and gives 0. An empty optional removes nothing.
  for (const auto& c : cases) {
    DictionariesEditor editor(ListOf({u"/d/a.dic", u"/d/b.dic", u"/d/c.dic"}, c.active));
    editor.Remove(c.removed);
    EXPECT_EQ(editor.ActiveAfterOk(c.selected), c.expected) << c.active;
  }
}

TEST(DictionariesEditorTest, AddOpensTheFileFirstAndOkWritesTheRowsInOrder) {
  testing::ScopedSettings settings;
  testing::RecordingErrorSink errors;
  testing::DicFiles dics;
  const std::u16string good =
      FromUtf8(dics.Write(testing::DictionaryBytes(testing::ArticlesFor({u"clock"}))));
  const std::u16string bad = FromUtf8(dics.Write({'X', 'Y'}, "bad.dic"));
  // These two paths need no files behind them, since only Add opens what it is given.
  DictionariesEditor editor(ListOf({u"/d/a.dic", u":Lingvo"}, 1));
  EXPECT_FALSE(editor.Add(bad));
  EXPECT_EQ(errors.messages, std::vector<std::u16string>{u"Can't open dictionary: " + bad +
                                                         u": Invalid dictionary file"});
  EXPECT_TRUE(editor.Add(good));
  ASSERT_EQ(editor.Rows().size(), 3u);
  editor.Remove(std::size_t{7});  // no such row
  editor.Remove(std::nullopt);
  // Row 2 becomes active number 3, which leads the stored text; the paths follow in row order with
  // "?" between them.
  editor.Accept(std::size_t{2});
  EXPECT_EQ(GetParameter(parameter::kDictionary), u"3?/d/a.dic?:Lingvo?" + good);
}

TEST(DictionariesCommandTest, CancelWritesNothingAndOkWritesTheEditedList) {
  testing::ScopedSettings settings;
  WriteDictionaryList({u"/d/a.dic", u"/d/b.dic"}, 2);
  // An empty outer optional cancels the dialog, while an empty inner one means OK with no row
  // selected.
  std::optional<std::optional<std::size_t>> answer;
  std::vector<std::u16string> shown;
  // The list belongs to the settings, so the command stays enabled and works without a view.
  DictionariesCommand command([]() -> ViewController* { return nullptr; },
                              [&](DictionariesEditor& editor) {
                                shown.clear();
                                for (const auto& row : editor.Rows()) shown.push_back(row.path);
                                editor.Remove(std::size_t{0});
                                return answer;
                              });
  CommandState state;
  EXPECT_TRUE(command.OnUpdateCommand(command::kConfigureDictionaries, state));
  EXPECT_TRUE(state.enabled);
  EXPECT_FALSE(command.OnCommand(command::kDictionaryFirst));
  EXPECT_TRUE(command.OnCommand(command::kConfigureDictionaries));
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"/d/a.dic", u"/d/b.dic"}));
  EXPECT_EQ(GetParameter(parameter::kDictionary), u"2?/d/a.dic?/d/b.dic");
  // This fills the outer optional with an empty inner one, whereas nullopt would still cancel. The
  // mark is on b.dic in row 1; when a.dic goes it moves to row 0, so the stored number falls from
  // 2 to 1.
  answer = std::optional<std::size_t>{};
  EXPECT_TRUE(command.OnCommand(command::kConfigureDictionaries));
  EXPECT_EQ(GetParameter(parameter::kDictionary), u"1?/d/b.dic");
}

}  // namespace
}  // namespace tovin
