/*
 * Drives the modal text dialog as a user would and checks what Run and the prompt built on it give
 * back. Both calls block until the dialog closes, so each test first arms OnModalDialog, whose
 * action then runs inside the dialog's own event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/qt/DialogTextInputPrompt.h"
#include "app/qt/InputDialog.h"

namespace tovin {
namespace {

// Runs action on the modal dialog as soon as it is shown.
void OnModalDialog(std::function<void(InputDialog&)> action) {
  // The action is copied into the timer's lambda because this function returns before the dialog
  // exists.
  QTimer::singleShot(0, [action] {
    auto* dialog = qobject_cast<InputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(nullptr, dialog);
    action(*dialog);
  });
}

TEST(InputDialogTest, ShowsTitleLabelAndTextAndReturnsTheEditedText) {
  OnModalDialog([](InputDialog& dialog) {
    EXPECT_EQ(QStringLiteral("New color profile"), dialog.windowTitle());
    EXPECT_EQ(QStringLiteral("Profile name:"), dialog.Label()->text());
    EXPECT_EQ(QStringLiteral("old"), dialog.Edit()->text());
    dialog.Edit()->clear();
    QTest::keyClicks(dialog.Edit(), QStringLiteral("Night "));
    // keyClicks reduces characters to Latin-1 keys, so the Cyrillic part is inserted directly.
    dialog.Edit()->insert(QStringLiteral("Ночь"));
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  });
  EXPECT_EQ(std::optional<std::u16string>(u"Night Ночь"),
            InputDialog::Run(nullptr, u"New color profile", u"Profile name:", u"old"));
}

TEST(InputDialogTest, CancelAnswersNothingAndAnEmptyNameIsAccepted) {
  OnModalDialog(
      [](InputDialog& dialog) { QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton); });
  EXPECT_EQ(std::nullopt, InputDialog::Run(nullptr, u"t", u"l", u"x"));

  DialogTextInputPrompt prompt(nullptr);
  OnModalDialog([](InputDialog& dialog) {
    EXPECT_EQ(QStringLiteral("Profile name:"), dialog.Label()->text());
    dialog.accept();
  });
  // An accepted empty name is an empty string, distinct from the nullopt that Cancel gives.
  EXPECT_EQ(std::optional<std::u16string>(u""),
            prompt.Ask(u"New color profile", u"Profile name:", u""));
}

}  // namespace
}  // namespace tovin
