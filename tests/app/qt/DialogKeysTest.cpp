#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/qt/DialogMnemonics.h"
#include "app/qt/SpeechDialog.h"
#include "app/qt/SyncDialog.h"
#include "app/qt/UnsavedDialog.h"
#include "fakes/TempDir.h"
#include "settings/Parameters.h"

namespace tovin {
namespace {

// The dialogs that open from the menus and at exit, used with the keyboard alone: Alt and the
// underlined letter reach every control, Tab walks them in the order they are shown, Enter is OK
// and Escape is Cancel. The application gives every dialog its mnemonics as it shows.
class DialogKeysTest : public ::testing::Test {
 protected:
  DialogKeysTest() { QApplication::instance()->installEventFilter(&mnemonics); }
  ~DialogKeysTest() override { QApplication::instance()->removeEventFilter(&mnemonics); }

  // Runs keys on the modal dialog that the call opens, once it shows.
  template <typename Call>
  auto WithModal(const std::function<void(QWidget*)>& keys, Call call) {
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
      keys(dialog);
      // A button pressed by its letter clicks a moment later; whatever the keys left open ends
      // then, so the test cannot hang.
      for (int k = 0; k < 50 && QApplication::activeModalWidget() == dialog; ++k) QTest::qWait(20);
      if (QApplication::activeModalWidget() == dialog) dialog->close();
    });
    return call();
  }
  // The widgets Tab reaches from the first, in order, until it comes round.
  static std::vector<QWidget*> TabOrder(QWidget* first) {
    std::vector<QWidget*> order{first};
    first->setFocus();
    for (int k = 0; k < 20; ++k) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      if (QApplication::focusWidget() == first) break;
      order.push_back(QApplication::focusWidget());
    }
    return order;
  }

  testing::ScopedSettings settings;
  DialogMnemonics mnemonics;
};

TEST_F(DialogKeysTest, SyncWalksByLettersAndTabAndClosesByEnterAndEscape) {
  SyncDialog dialog(nullptr);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  auto* enabled = dialog.findChild<QCheckBox*>();
  const QList<QLineEdit*> fields = dialog.findChildren<QLineEdit*>();
  ASSERT_EQ(fields.size(), 4);
  const std::vector<QWidget*> order = TabOrder(enabled);
  ASSERT_GE(order.size(), 7u);  // the box, four fields, OK and Cancel
  EXPECT_EQ(std::vector<QWidget*>(order.begin() + 1, order.begin() + 5),
            (std::vector<QWidget*>{fields[0], fields[1], fields[2], fields[3]}));
  // Alt and a letter: the address, the user, the password, the machine, the switch.
  const struct {
    Qt::Key key;
    QWidget* reached;
  } letters[] = {{Qt::Key_A, fields[0]},
                 {Qt::Key_U, fields[1]},
                 {Qt::Key_P, fields[2]},
                 {Qt::Key_T, fields[3]}};
  for (const auto& letter : letters) {
    SCOPED_TRACE(letter.key);
    QTest::keyClick(QApplication::focusWidget(), letter.key, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), letter.reached);
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
  // A box ticked by its letter ticks a moment later.
  for (int k = 0; k < 50 && !enabled->isChecked(); ++k) QTest::qWait(20);
  EXPECT_TRUE(enabled->isChecked());
  // Enter is OK: an address that is refused keeps it open with the reason, one that serves it
  // closes it.
  fields[0]->setFocus();
  QTest::keyClicks(fields[0], QStringLiteral("ftp://example.org/"));
  QTest::keyClick(fields[0], Qt::Key_Return);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(QApplication::focusWidget(), fields[0]);
  fields[0]->setText(QStringLiteral("https://cloud.example.org/dav"));
  QTest::keyClick(fields[0], Qt::Key_Return);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(GetParameter(parameter::kSyncEnabled), 1);

  SyncDialog again(nullptr);
  again.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
  QTest::keyClick(&again, Qt::Key_Escape);
  EXPECT_FALSE(again.isVisible());
  EXPECT_EQ(again.result(), QDialog::Rejected);
}

TEST_F(DialogKeysTest, SpeechWalksByLettersAndArrowsAndClosesByEnterAndEscape) {
  VoiceChoices voices(u"Automatic");
  voices.Answer({{{u"Alice", "en-GB"}, {u"Boris", "ru"}}, {}});
  SpeechValues values{u"Automatic", 0, 0};
  std::vector<QWidget*> order;
  const bool ok = WithModal(
      [&](QWidget* dialog) {
        auto* voice = dialog->findChild<QComboBox*>();
        const QList<QSlider*> sliders = dialog->findChildren<QSlider*>();
        ASSERT_NE(voice, nullptr);
        ASSERT_EQ(sliders.size(), 2);
        order = TabOrder(voice);
        // Alt+V and Down pick the first voice; Alt+S and Right speed up, Alt+P and Left lower.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), voice);
        QTest::keyClick(voice, Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), sliders[0]);
        QTest::keyClick(sliders[0], Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), sliders[1]);
        QTest::keyClick(sliders[1], Qt::Key_PageDown);
        QTest::keyClick(sliders[1], Qt::Key_Return);
      },
      [&] { return RunSpeechDialog(values, voices, nullptr); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(values, (SpeechValues{u"Alice", 5, -25}));
  EXPECT_GE(order.size(), 5u);  // the voice, two sliders, OK and Cancel

  const bool cancelled = WithModal(
      [](QWidget* dialog) {
        auto* voice = dialog->findChild<QComboBox*>();
        QTest::keyClick(voice, Qt::Key_Down);
        QTest::keyClick(voice, Qt::Key_Escape);
      },
      [&] { return RunSpeechDialog(values, voices, nullptr); });
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(values.voice, u"Alice");
}

TEST_F(DialogKeysTest, TheUnsavedQuestionAnswersItsLettersEnterAndEscape) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    UnsavedChoice choice;
  } cases[] = {
      {Qt::Key_Return, Qt::NoModifier, UnsavedChoice::TryAgain},
      {Qt::Key_Escape, Qt::NoModifier, UnsavedChoice::TryAgain},
      {Qt::Key_E, Qt::AltModifier, UnsavedChoice::Export},
      {Qt::Key_Q, Qt::AltModifier, UnsavedChoice::Quit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    QStringList texts;
    const UnsavedChoice choice = WithModal(
        [&](QWidget* box) {
          for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
            texts << button->text();
          QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        },
        [] { return AskAboutUnsaved(u"Bookmarks of two books wait.", nullptr); });
    EXPECT_EQ(choice, c.choice);
    EXPECT_TRUE(texts.contains("&Try again")) << texts.join(", ").toStdString();
    EXPECT_TRUE(texts.contains("&Export bookmarks..."));
    EXPECT_TRUE(texts.contains("&Quit without saving"));
  }
}

}  // namespace
}  // namespace tovin
