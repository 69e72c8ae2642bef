/*
 * Drives the dictionary dialog without showing it, and checks its rows, its selection and which
 * entry stays active. The dialog works on an editor filled from a DictionaryList and asks a
 * callback for the path to add, so the test steers Add through the captured chosen string.
 */
#include <gtest/gtest.h>

#include <QListWidget>

#include "app/DictionariesEditor.h"
#include "app/qt/DictionariesDialog.h"
#include "dict/DicTestFiles.h"
#include "fakes/RecordingErrorSink.h"
#include "platform/Utf.h"

namespace tovin {
namespace {

TEST(DictionariesDialogTest, AddAndRemoveWorkOnTheRowsAndNothingIsSelectedAtFirst) {
  testing::RecordingErrorSink errors;
  testing::DicFiles dics;
  const std::u16string good =
      FromUtf8(dics.Write(testing::DictionaryBytes(testing::ArticlesFor({u"clock"}))));
  DictionaryList list;
  list.entries.insert(list.entries.end(), {u"/d/a.dic", u"/d/b.dic"});
  // The active entry counts from 1, so 2 means b.dic, which is row 1 of the list widget.
  list.active = 2;
  DictionariesEditor editor(list);
  std::u16string chosen;
  DictionariesDialog dialog(editor, [&] { return chosen; });
  ASSERT_EQ(dialog.List().count(), 2);
  EXPECT_FALSE(dialog.SelectedRow());
  EXPECT_TRUE(dialog.List().item(1)->font().bold());  // the active entry

  dialog.Add();  // the browser was cancelled
  chosen = good;
  dialog.Add();
  ASSERT_EQ(dialog.List().count(), 3);
  EXPECT_EQ(dialog.List().item(2)->text().toStdU16String(), good);
  EXPECT_TRUE(errors.messages.empty());

  dialog.Remove();  // nothing selected: nothing removed
  dialog.List().setCurrentRow(0);
  ASSERT_EQ(dialog.SelectedRow(), std::size_t{0});
  dialog.Remove();
  ASSERT_EQ(dialog.List().count(), 2);
  EXPECT_FALSE(dialog.SelectedRow());
  // With a.dic gone, b.dic moves from entry 2 to entry 1; no row is selected, so the marked entry
  // stays active.
  EXPECT_EQ(editor.ActiveAfterOk(dialog.SelectedRow()), 1);  // b.dic, still marked
}

}  // namespace
}  // namespace tovin
