/*
 * Checks the add-bookmark dialog and the setup of the export file dialog without showing either.
 * Buttons are clicked in code, and the test then reads the dialog's result and text.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "view/qt/AddBookmarkDialog.h"
#include "view/qt/ExportBookmarksFlow.h"

namespace tovin {
namespace {

TEST(BookmarkDialogsTest, AddBookmarkShowsTheProposedTextAndGivesTheEditedOne) {
  AddBookmarkDialog dialog(u"first line\r\nsecond, line");
  EXPECT_EQ(dialog.windowTitle(), "Add bookmark");
  auto* label = dialog.findChild<QLabel*>();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "Bookmark text:");
  auto* edit = dialog.findChild<QPlainTextEdit*>("text");
  ASSERT_TRUE(edit);
  // The edit box holds plain \n breaks; Text() turns them back into \r\n, so an unedited text
  // survives the round trip.
  EXPECT_EQ(edit->toPlainText(), "first line\nsecond, line");
  EXPECT_EQ(dialog.Text(), u"first line\r\nsecond, line");

  // Empty text is accepted too: OK does not require a note.
  edit->setPlainText("");
  dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Text(), u"");
}

TEST(BookmarkDialogsTest, AddBookmarkCancelRejects) {
  AddBookmarkDialog dialog(u"text");
  dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(BookmarkDialogsTest, ExportAsksForATextFile) {
  QFileDialog dialog;
  SetUpExportDialog(dialog);
  EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(dialog.nameFilters(), QStringList({"Text Files (*.txt)", "All Files (*.*)"}));
  EXPECT_EQ(dialog.defaultSuffix(), "txt");
  // With this option unset, the dialog asks before replacing a file.
  EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
}

}  // namespace
}  // namespace tovin
