/*
 * Checks that captions gain Alt letters without an ampersand in their source text. Dialogs get
 * theirs from an event filter on the application while they are shown, menus from a direct
 * GiveMenu call. The expected strings carry the ampersand before the chosen letter, so a letter
 * already taken shows up as a mark further along the caption.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "app/qt/DialogMnemonics.h"

namespace tovin {
namespace {

TEST(DialogMnemonicsTest, AShownDialogsFieldsAndButtonsAnswerAltAndTheirLetter) {
  DialogMnemonics watcher;
  QApplication::instance()->installEventFilter(&watcher);
  QDialog dialog;
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  auto* form = new QFormLayout;
  auto* face = new QLineEdit(&dialog);
  auto* size = new QLineEdit(&dialog);
  form->addRow(QStringLiteral("Font:"), face);
  form->addRow(QStringLiteral("Font size:"), size);
  auto* bold = new QCheckBox(QStringLiteral("Bold"), &dialog);
  form->addRow(QString(), bold);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(buttons);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

  // The button box's buttons, made first, choose after the fields.
  EXPECT_EQ(bold->text(), "&Bold");
  EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), "&OK");
  EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), "&Cancel");
  QStringList labels;
  for (auto* label : dialog.findChildren<QLabel*>()) labels << label->text();
  // "Font:" holds F, so the next row moves on to the first letter of its second word.
  EXPECT_EQ(labels, (QStringList{"&Font:", "Font &size:"}));
  face->setFocus();
  // The row's label has the field as its buddy, so Alt+S moves the focus from face to size.
  QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), size);
  // Shown again it keeps what it was given.
  dialog.hide();
  dialog.show();
  EXPECT_EQ(bold->text(), "&Bold");
  QApplication::instance()->removeEventFilter(&watcher);
}

TEST(DialogMnemonicsTest, AMenusItemsTakeTheirLettersEachTimeItShows) {
  QMenu menu;
  menu.addAction(QStringLiteral("Copy"));
  menu.addSeparator();
  menu.addAction(QStringLiteral("Contents..."));
  DialogMnemonics::GiveMenu(&menu);
  menu.addAction(QStringLiteral("Find..."));  // filled in when it opens again
  DialogMnemonics::GiveMenu(&menu);
  QStringList texts;
  for (QAction* action : menu.actions()) texts << action->text();
  // Copy holds C, so Contents falls to its second letter. The separator is an action too, with
  // empty text that must stay empty. The second call marks Find and leaves the earlier two as they
  // were.
  EXPECT_EQ(texts, (QStringList{"&Copy", "", "C&ontents...", "&Find..."}));
}

}  // namespace
}  // namespace tovin
