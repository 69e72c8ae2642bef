/*
 * Drives a BrowseDialog through its list widget with simulated keys and clicks, over folders and
 * archives made in a temporary folder. The dialog shows what FileBrowser lists and passes chosen
 * rows to it: a folder or archive makes a new listing, a book ends the dialog as accepted. Row
 * numbers hold for one listing, so rows are looked up by their text before they are used.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/BrowserPlaces.h"
#include "app/ZipBrowsing.h"
#include "app/qt/BrowseDialog.h"
#include "app/qt/XListBox.h"
#include "fakes/TempDir.h"
#include "fakes/ZipBuilder.h"
#include "platform/ErrorReport.h"
#include "platform/Utf.h"
#include "settings/Parameters.h"

namespace tovin {
namespace {

// Gives the row with exactly this text, or -1, which the tests also use to check that a name is
// absent.
int RowOf(XListBox& list, std::u16string_view text) {
  for (int i = 0; i < list.ItemCount(); ++i)
    if (list.ItemText(i) == text) return i;
  return -1;
}

// Enter on a row, as the reader's user presses it.
void Choose(BrowseDialog& dialog, std::u16string_view text) {
  const int row = RowOf(dialog.List(), text);
  // ASSERT leaves just this helper, so the calling test goes on after a row that was not found.
  ASSERT_GE(row, 0) << ToUtf8(text);
  dialog.List().SetCurrentItem(row);
  QTest::keyClick(&dialog.List(), Qt::Key_Return);
}

// What a window system gives a widget for a double click: press, release, the double click in
// place of the second press, release.
void DoubleClick(XListBox& list, int row) {
  // row counts visible rows, not items, so the caller converts with VisibleRowOf first; the point
  // lies at half the row's height.
  const QPoint point(40, list.Model().RowTop(row) + list.Model().RowHeight() / 2);
  QTest::mousePress(list.viewport(), Qt::LeftButton, {}, point);
  QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, point);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, point);
  QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, point);
}

// A folder tree and a browser already started at its root. dir is declared before root because
// root is built from its path.
class BrowseDialogSteps : public ::testing::Test {
 protected:
  BrowseDialogSteps() {
    for (const char* folder : {"shelf/inner", "shelf/other"})
      std::filesystem::create_directories(dir.File(folder));
    std::ofstream(dir.File("notes.txt")) << "notes";
    std::ofstream(dir.File("nook.txt")) << "nook";
    std::ofstream(dir.File("letter.odt")) << "odt";
    browser.Start(root);
  }
  std::u16string Path(const char* name) const { return FromUtf8(dir.File(name).string()); }
  std::u16string CurrentText(BrowseDialog& dialog) {
    XListBox& list = dialog.List();
    return list.CurrentItem() < 0 ? u"(none)" : list.ItemText(list.CurrentItem()).value_or(u"");
  }

  testing::ScopedSettings settings;
  testing::TempDir dir;
  std::u16string root = FromUtf8(dir.Path().string());
  FileBrowser browser{OpenBrowsedArchive, BrowserPlaces()};
};

TEST_F(BrowseDialogSteps, ADoubleClickGoesOneStepAndAFreshListingHasNoCurrentRow) {
  BrowseDialog dialog(browser);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  XListBox& list = dialog.List();
  // Enter before any row was picked stays where it is.
  EXPECT_EQ(CurrentText(dialog), u"(none)");
  QTest::keyClick(&list, Qt::Key_Return);
  EXPECT_EQ(browser.Location(), root);
  const struct {
    const char16_t* row;
    std::u16string location;
    const char16_t* current;
  } steps[] = {
      {u"shelf", Path("shelf"), u"(none)"},
      {u"other", Path("shelf/other"), u"(none)"},
      {u"..", Path("shelf"), u"other"},  // the folder just left
      {u"..", root, u"shelf"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(ToUtf8(step.location));
    const int row = RowOf(list, step.row);
    ASSERT_GE(row, 0);
    // Were a plain press to act as well, the new listing would take a second step and the location
    // below would differ.
    DoubleClick(list, list.Model().VisibleRowOf(row));
    EXPECT_EQ(ToUtf8(browser.Location()), ToUtf8(step.location));
    EXPECT_EQ(ToUtf8(CurrentText(dialog)), ToUtf8(step.current));
  }
}

TEST_F(BrowseDialogSteps, TypedLettersMoveToTheNextRowStartingWithThem) {
  BrowseDialog dialog(browser);
  // Sorted: "..", "shelf", "nook.txt", "notes.txt"; a letter again moves on to the next match.
  for (const char16_t* expected : {u"nook.txt", u"notes.txt", u"nook.txt"}) {
    // Sent straight to the list, so the dialog need not be shown.
    QTest::keyClick(&dialog.List(), Qt::Key_N);
    EXPECT_EQ(ToUtf8(CurrentText(dialog)), ToUtf8(expected));
  }
}

TEST_F(BrowseDialogSteps, BooksOnlyIsOnByDefaultAndRemembered) {
  // The browser is given the stored setting here, by the caller; a click in the dialog then lists
  // anew and stores the change itself.
  browser.SetBooksOnly(GetParameter(parameter::kBooksOnly) != 0);
  BrowseDialog dialog(browser);
  EXPECT_TRUE(dialog.BooksOnly().isChecked());
  EXPECT_LT(RowOf(dialog.List(), u"letter.odt"), 0);
  EXPECT_GE(RowOf(dialog.List(), u"notes.txt"), 0);
  dialog.BooksOnly().click();
  EXPECT_GE(RowOf(dialog.List(), u"letter.odt"), 0);
  EXPECT_EQ(GetParameter(parameter::kBooksOnly), 0);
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
  // Rejected is also the result of a dialog that was not closed at all, hence the check that it is
  // still visible.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(RowOf(list, u"tales"), 1);
  Choose(dialog, u"tales");
  Choose(dialog, u"clock.fb2");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The chosen path is the archive's path with the member's path after it, while Current still
  // gives the folder on disk.
  EXPECT_EQ(ToUtf8(browser.Chosen()), dir.File("books.zip").string() + "/tales/clock.fb2");
  EXPECT_EQ(browser.Current(), root);
}

TEST(BrowseDialogTest, ADamagedArchiveStaysInItsFolder) {
  testing::TempDir dir;
  // Starts with the letters of a ZIP signature but has none of the structure, so opening it fails.
  std::ofstream(dir.File("broken.zip")) << "PK but nothing more";
  FileBrowser browser(OpenBrowsedArchive, BrowserPlaces());
  browser.Start(FromUtf8(dir.Path().string()));
  std::vector<std::u16string> errors;
  // The lambda refers to the local errors, so the previous sink has to be back before the test
  // ends.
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
