/*
 * Drives the key bindings dialog and its key grabbing window with simulated input. The dialog
 * edits the shared binding table at once, so the tests read both the list's text and the table; OK
 * also writes the keys to the profile, and Cancel restores the table. The grab window is modal and
 * blocks its caller, so its keys are queued before it is opened.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "fakes/TempDir.h"
#include "platform/Profile.h"
#include "platform/qt/QtConvert.h"
#include "view/qt/BindingsDialog.h"
#include "view/qt/GrabKeyDialog.h"

namespace tovin {
namespace {

// Rows of the dialog's list, which are also the action numbers the binding table takes.
constexpr int kPageForward = 2;
constexpr int kPageBackward = 3;
constexpr int kBack = 10;

// Plays keys into the grab window once it is up.
void WhenGrabWindowOpens(std::function<void(QWidget*)> play) {
  // The timer fires from the event loop that the modal window runs, so this must be called before
  // the click or call that opens it. A failed assertion leaves just the lambda, and the keys are
  // then not played.
  QTimer::singleShot(0, [play] {
    QWidget* grab = QApplication::activeModalWidget();
    ASSERT_NE(qobject_cast<GrabKeyDialog*>(grab), nullptr);
    play(grab);
  });
}

class BindingsDialogTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so the dialog opens on the table as it stood before
  // this reset; the reset in the destructor gives the next test's dialog the defaults.
  BindingsDialogTest() { KeyBindings::Table() = KeyBindings(); }
  ~BindingsDialogTest() override { KeyBindings::Table() = KeyBindings(); }

  QString KeysOf(int action) { return dialog.List()->topLevelItem(action)->text(1); }
  void Select(int action) { dialog.List()->setCurrentItem(dialog.List()->topLevelItem(action)); }
  // The fallback tells a name that was never stored from one stored with no keys.
  std::u16string Stored(std::u16string_view name) {
    return Profile::Application().GetString(u"Keys2", name, u"<missing>");
  }

  testing::ScopedSettings settings;
  BindingsDialog dialog;
};

TEST_F(BindingsDialogTest, ListsTheActionsAndEnablesWhatTheSelectedOneAllows) {
  EXPECT_EQ(dialog.windowTitle(), "Buttons");
  ASSERT_EQ(dialog.List()->topLevelItemCount(), 27);
  EXPECT_EQ(dialog.List()->topLevelItem(0)->text(0), "Line forward");
  EXPECT_EQ(KeysOf(kPageForward), "Down,PgDown,Space");
  EXPECT_FALSE(dialog.AssignButton()->isEnabled());
  EXPECT_FALSE(dialog.ClearButton()->isEnabled());

  Select(kPageForward);  // all three slots used
  EXPECT_TRUE(dialog.ClearButton()->isEnabled());
  EXPECT_FALSE(dialog.AssignButton()->isEnabled());
  Select(0);  // no keys
  EXPECT_FALSE(dialog.ClearButton()->isEnabled());
  EXPECT_TRUE(dialog.AssignButton()->isEnabled());
}

TEST_F(BindingsDialogTest, AssigningLeftToPageBackwardTakesItFromBackAndOkStoresIt) {
  dialog.show();
  Select(kPageBackward);
  WhenGrabWindowOpens([](QWidget* grab) {
    QTest::keyPress(grab, Qt::Key_Left);
    QTest::keyRelease(grab, Qt::Key_Left);
  });
  QTest::mouseClick(dialog.AssignButton(), Qt::LeftButton);
  EXPECT_EQ(KeysOf(kPageBackward), "Up,PgUp,Left");
  EXPECT_EQ(KeysOf(kBack), "");
  EXPECT_FALSE(dialog.AssignButton()->isEnabled());
  EXPECT_EQ(KeyBindings::Table().CommandForKey(37, 0), 112u);

  QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Stored(u"112"), u"38,33,37");
  // Back lost its one key, and its entry is written too, with zero in all three slots.
  EXPECT_EQ(Stored(u"32775"), u"0,0,0");
}

TEST_F(BindingsDialogTest, CancelPutsBackTheTableAsItWasOnOpening) {
  dialog.show();
  Select(kPageForward);
  QTest::mouseClick(dialog.ClearButton(), Qt::LeftButton);
  EXPECT_EQ(KeysOf(kPageForward), "");
  EXPECT_FALSE(dialog.ClearButton()->isEnabled());
  // Clearing has already changed the live table, so Cancel has something to undo.
  EXPECT_FALSE(KeyBindings::Table().CommandForKey(34, 0));

  QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(KeyBindings::Table().KeysText(kPageForward), u"Down,PgDown,Space");
  EXPECT_EQ(Stored(u"113"), u"<missing>");
}

TEST_F(BindingsDialogTest, AGrabWindowClosedWithoutAKeyChangesNothing) {
  dialog.show();
  Select(0);
  WhenGrabWindowOpens([](QWidget* grab) { QTest::keyClick(grab, Qt::Key_Escape); });
  QTest::mouseClick(dialog.AssignButton(), Qt::LeftButton);
  EXPECT_EQ(KeysOf(0), "");
  EXPECT_EQ(KeyBindings::Table(), KeyBindings());
}

TEST(GrabKeyTest, KeysHeldTogetherGiveTheSmallestAndTheActionKeyGivesEnter) {
  const struct {
    const char* name;
    std::function<void(QWidget*)> play;
    std::uint32_t key;
  } cases[] = {
      {"A and B",
       [](QWidget* grab) {
         // B goes down first and up first, yet the result is A, as 65 is less than 66.
         QTest::keyPress(grab, Qt::Key_B);
         QTest::keyPress(grab, Qt::Key_A);
         QTest::keyRelease(grab, Qt::Key_B);
         QTest::keyRelease(grab, Qt::Key_A);
       },
       65},
      {"Action", [](QWidget* grab) { QTest::keyClick(grab, Qt::Key_F23); }, 13},
      {"Shift alone, then F5",
       [](QWidget* grab) {
         // A modifier pressed and released alone does not end the grab; F5 then gives 116.
         QTest::keyClick(grab, Qt::Key_Shift);
         QTest::keyClick(grab, Qt::Key_F5);
       },
       116},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WhenGrabWindowOpens(c.play);
    EXPECT_EQ(GrabKey(nullptr), c.key);
  }
}

TEST(GrabKeyTest, TheGrabWindowSaysWhatToDo) {
  GrabKeyDialog grab;
  EXPECT_EQ(grab.windowTitle(), "Grab key");
  auto* label = grab.findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Press any key...");
  EXPECT_EQ(label->alignment(), Qt::AlignCenter);
}

}  // namespace
}  // namespace tovin
