#include "app/qt/BrowseDialog.h"

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/BrowserPlaces.h"
#include "app/ZipBrowsing.h"
#include "app/qt/XListBox.h"
#include "fakes/TempDir.h"
#include "fakes/ZipBuilder.h"
#include "platform/ErrorReport.h"
#include "platform/Utf.h"

namespace tovin {
namespace {

int RowOf(XListBox& list, std::u16string_view text) {
  for (int i = 0; i < list.ItemCount(); ++i)
    if (list.ItemText(i) == text) return i;
  return -1;
}

// Enter on a row, as the reader's user presses it.
void Choose(BrowseDialog& dialog, std::u16string_view text) {
  const int row = RowOf(dialog.List(), text);
  ASSERT_GE(row, 0) << ToUtf8(text);
  dialog.List().SetCurrentItem(row);
  QTest::keyClick(&dialog.List(), Qt::Key_Return);
}

TEST(BrowseDialogTest, WalksIntoAnArchiveSortedAndChoosesAMember) {
  testing::TempDir dir;
  std::ofstream(dir.File("notes.txt")) << "notes";
  std::filesystem::create_directories(dir.File("shelf"));
  std::ofstream(dir.File("books.zip"), std::ios::binary) << testing::BuildZip(
      {{"tales/clock.fb2", "<?xml version=\"1.0\"?>"}, {"readme.txt", "hi"}, {"../up.txt", "out"}});
  FileBrowser browser(OpenBrowsedArchive, BrowserPlaces());
  const std::u16string root = FromUtf8(dir.Path().string());
  ASSERT_EQ(browser.Start(root), FileBrowser::Outcome::Stay);
  BrowseDialog dialog(browser);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  XListBox& list = dialog.List();
  // "..", then folders, then files by name.
  ASSERT_EQ(list.ItemCount(), 4);
  EXPECT_EQ(list.ItemText(0), u"..");
  EXPECT_EQ(list.ItemText(1), u"shelf");
  EXPECT_EQ(list.ItemText(2), u"books.zip");
  EXPECT_EQ(list.ItemText(3), u"notes.txt");
  Choose(dialog, u"books.zip");
  ASSERT_EQ(RowOf(list, u"tales"), 1);
  EXPECT_EQ(RowOf(list, u"readme.txt"), 2);
  // A name that climbs out of the archive is listed last, with its reason, and does not open.
  ASSERT_EQ(RowOf(list, u"../up.txt"), 3);
  EXPECT_EQ(list.Model().Item(3).text2, u"Skipped: its name leads out of the archive");
  Choose(dialog, u"../up.txt");
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(RowOf(list, u"tales"), 1);
  Choose(dialog, u"tales");
  Choose(dialog, u"clock.fb2");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(ToUtf8(browser.Chosen()), dir.File("books.zip").string() + "/tales/clock.fb2");
  EXPECT_EQ(browser.Current(), root);
}

TEST(BrowseDialogTest, ADamagedArchiveStaysInItsFolder) {
  testing::TempDir dir;
  std::ofstream(dir.File("broken.zip")) << "PK but nothing more";
  FileBrowser browser(OpenBrowsedArchive, BrowserPlaces());
  browser.Start(FromUtf8(dir.Path().string()));
  std::vector<std::u16string> errors;
  const ErrorSink previous = SetErrorSink([&](const std::u16string& m) { errors.push_back(m); });
  BrowseDialog dialog(browser);
  Choose(dialog, u"broken.zip");
  SetErrorSink(previous);
  EXPECT_EQ(errors, std::vector<std::u16string>{u"Invalid or unsupported ZIP file"});
  EXPECT_GE(RowOf(dialog.List(), u"broken.zip"), 0);
  EXPECT_NE(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace tovin
