#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include "app/qt/SpeechDialog.h"

namespace tovin {
namespace {

QStringList Items(const QComboBox& box) {
  QStringList items;
  for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
  return items;
}

// The dialog is up before the service has answered; when the answer comes the voices join the
// list and the voice the reader picked meanwhile stays picked.
TEST(SpeechDialogTest, VoicesThatComeWhileItIsOpenJoinTheList) {
  VoiceChoices voices(u"Russian");
  SpeechValues values{u"Russian", 10, -20};
  QStringList before, after;
  QString waiting, status, pickedAfter;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* box = dialog->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    before = Items(*box);
    for (auto* label : dialog->findChildren<QLabel*>())
      if (label->text().startsWith("Asking")) waiting = label->text();
    box->setCurrentIndex(0);
    voices.Answer({{{u"English", "en"}, {u"Russian", "ru"}}, {}});
    after = Items(*box);
    pickedAfter = box->currentText();
    box->setCurrentIndex(box->findText("Russian (ru)"));
    dialog->accept();
  });
  ASSERT_TRUE(RunSpeechDialog(values, voices, nullptr));
  EXPECT_EQ(before, QStringList({"Automatic", "Russian"}));
  EXPECT_EQ(waiting, "Asking the speech service for its voices...");
  EXPECT_EQ(after, QStringList({"Automatic", "English (en)", "Russian (ru)"}));
  EXPECT_EQ(pickedAfter, "Automatic");
  EXPECT_EQ(values, (SpeechValues{u"Russian", 10, -20}));
  // Closed, it is told nothing more.
  voices.Answer({{}, u"gone"});
}

}  // namespace
}  // namespace tovin
