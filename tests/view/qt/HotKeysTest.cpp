/*
 * Sends keys with the Meta modifier to a window that records hot-key events, and checks which
 * reach it. Delivery needs a window set as the hot-key window, the modifier, and a key registered
 * for an action. Changing the binding table and changing the registration are separate steps.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <vector>

#include "view/KeyBindings.h"
#include "view/qt/HotKeys.h"

namespace tovin {
namespace {

class HotKeyWindowStub : public QWidget {
 public:
  bool event(QEvent* event) override {
    if (event->type() == HotKeyEvent::EventType()) {
      keys.push_back(static_cast<HotKeyEvent*>(event)->Key());
      return true;
    }
    return QWidget::event(event);
  }
  std::vector<std::uint32_t> keys;
};

class HotKeysTest : public ::testing::Test {
 protected:
  HotKeysTest() {
    KeyBindings::Table() = KeyBindings();
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  ~HotKeysTest() override {
    // Runs before the window member is destroyed, so the hot-key window is not left pointing to a
    // dead widget.
    SetHotKeyWindow(nullptr);
    KeyBindings::Table() = KeyBindings();
  }

  void Press(Qt::Key key) {
    QTest::keyClick(&window, key, Qt::MetaModifier);
    // Lets any events posted by the key press arrive before the checks.
    QApplication::processEvents();
  }

  HotKeyWindowStub window;
};

TEST_F(HotKeysTest, BoundKeysWithMetaReachTheHotKeyWindowOnlyWhileItIsSet) {
  Press(Qt::Key_Left);
  EXPECT_TRUE(window.keys.empty());

  SetHotKeyWindow(&window);
  EXPECT_EQ(HotKeyWindow(), &window);
  Press(Qt::Key_Left);
  Press(Qt::Key_PageDown);
  Press(Qt::Key_A);                         // not bound
  QTest::keyClick(&window, Qt::Key_Right);  // without the modifier: an ordinary key
  QApplication::processEvents();
  EXPECT_EQ(window.keys, (std::vector<std::uint32_t>{37, 34}));

  window.keys.clear();
  SetHotKeyWindow(nullptr);
  Press(Qt::Key_Left);
  EXPECT_TRUE(window.keys.empty());
}

TEST_F(HotKeysTest, AnActionsKeysComeAndGoWithItsRegistration) {
  SetHotKeyWindow(&window);
  UnregisterActionHotKeys(10);  // Back: Left
  Press(Qt::Key_Left);
  Press(Qt::Key_Right);
  EXPECT_EQ(window.keys, std::vector<std::uint32_t>{39});

  KeyBindings::Table().AssignKey(10, 'B');
  RegisterActionHotKeys(10);
  Press(Qt::Key_Left);
  Press(Qt::Key_B);
  // Left was only unregistered and kept its place in the table, so registering action 10 brings it
  // back along with B, 66. The 39 remains from the first part.
  EXPECT_EQ(window.keys, (std::vector<std::uint32_t>{39, 37, 66}));
}

}  // namespace
}  // namespace tovin
