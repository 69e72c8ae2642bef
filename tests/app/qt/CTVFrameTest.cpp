#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/qt/CTVFrame.h"
#include "dict/DictionaryList.h"
#include "fakes/TempDir.h"
#include "platform/Profile.h"
#include "resources/CommandIds.h"
#include "view/qt/CTextView.h"

namespace tovin {
namespace {

// Each frame is built on a reference to its host, so the tests declare the host before the frame
// and it is destroyed after it.
class FakeFrameHost : public FrameHost {
 public:
  std::vector<std::u16string> opened;
  int browses = 0;
  // Handed out by value through RecentBooks; a test that needs entries fills it before the popup's
  // aboutToShow.
  RecentBookList recent;
  bool OpenInView(const std::u16string& path, bool) override {
    opened.push_back(path);
    return true;
  }
  void BrowseAndOpen() override { ++browses; }
  bool StartupOpen() override { return true; }
  // Profile 0 is why the first profile item is the checked one in the colours test.
  int CurrentProfile() override { return 0; }
  RecentBookList RecentBooks() override { return recent; }
};

// A view that answers Back and Copy, and nothing else.
class FakeView : public CommandTarget {
 public:
  std::vector<unsigned> ran;
  // Returning false passes the command on: kOpen is refused here and so ends up in the host's
  // BrowseAndOpen, while a command that nobody takes makes RouteCommand itself return false.
  bool OnCommand(unsigned id) override {
    if (id != command::kBack && id != command::kCopy) return false;
    ran.push_back(id);
    return true;
  }
  // The return value says whether the view answers for the command, which is separate from whether
  // the command is enabled. Copy is answered and disabled; Back is answered with its state left as
  // the frame passed it in, which the test expects to be enabled.
  bool OnUpdateCommand(unsigned id, CommandState& state) override {
    if (id == command::kCopy) state.enabled = false;
    return id == command::kBack || id == command::kCopy;
  }
};

// Searches depth first, so a match inside a submenu wins over the item that opens that submenu.
// Gives null when no item carries the id, and callers that can't be sure of a match have to check.
QAction* FindAction(QMenu* menu, unsigned id) {
  for (QAction* action : menu->actions()) {
    if (action->menu())
      if (QAction* inner = FindAction(action->menu(), id)) return inner;
    // Items without data need the isValid test: toUInt on an empty QVariant gives 0, which would
    // pass for a command with id 0.
    if (action->data().isValid() && action->data().toUInt() == id) return action;
  }
  return nullptr;
}

// Lists visible items in menu order, with a submenu shown by its title alone. Hidden items are
// skipped, so a position in this list equals a position in actions() only when nothing before it
// is hidden.
QStringList Texts(QMenu* menu) {
  QStringList texts;
  for (QAction* action : menu->actions())
    if (action->isVisible())
      texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
  return texts;
}

TEST(CTVFrameTest, MenusFollowTheTableWithTheDynamicPopupsInPlace) {
  testing::ScopedSettings settings;
  FakeFrameHost host;
  CTVFrame frame(host);
  EXPECT_EQ(frame.windowTitle(), "Tovin Reader");
  EXPECT_EQ(Texts(frame.ToolsMenu()), QStringList({"Copy",
                                                   "-",
                                                   "Find...",
                                                   "Find next",
                                                   "-",
                                                   "Read aloud",
                                                   "Pause reading",
                                                   "Previous sentence",
                                                   "Next sentence",
                                                   "-",
                                                   "Back",
                                                   "Forward",
                                                   "-",
                                                   "Add bookmark...",
                                                   "Contents...",
                                                   "Export bookmarks...",
                                                   "Export highlights...",
                                                   "Sync now",
                                                   "-",
                                                   "Recent Files",
                                                   "Open...",
                                                   "Library...",
                                                   "About...",
                                                   "Exit"}));
  EXPECT_EQ(Texts(frame.OptionsMenu()),
            QStringList({"Fullscreen", "-", "File format...", "Display...", "Progress bar",
                         "Colors...", "Styles...", "Buttons...", "Dictionaries", "Speech...",
                         "Sync...", "General..."}));
  QMenu* dictionaries = nullptr;
  for (QAction* action : frame.OptionsMenu()->actions())
    if (action->text() == "Dictionaries") dictionaries = action->menu();
  ASSERT_NE(dictionaries, nullptr);
  // The popup's items are compared only after this signal, which is what fills it.
  emit dictionaries->aboutToShow();
  EXPECT_EQ(Texts(dictionaries), QStringList({"Disable", "-", "Configure..."}));
  EXPECT_TRUE(dictionaries->actions()[0]->isChecked());
  // Built again each time it opens, from the setting as it is then.
  WriteDictionaryList({u"/d/en-ru.dic", u"/d/de-ru.dic"}, 2);
  emit dictionaries->aboutToShow();
  EXPECT_EQ(Texts(dictionaries),
            QStringList({"Disable", "en-ru.dic", "de-ru.dic", "-", "Configure..."}));
  EXPECT_FALSE(dictionaries->actions()[0]->isChecked());
  // The 2 written above picks the second dictionary, counted from one. With Disable at position 0
  // and en-ru.dic at 1, the checked item is de-ru.dic at position 2.
  EXPECT_TRUE(dictionaries->actions()[2]->isChecked());
}

TEST(CTVFrameTest, TheViewAnswersFirstAndUnansweredCommandsAreDisabled) {
  testing::ScopedSettings settings;
  FakeFrameHost host;
  CTVFrame frame(host);
  FakeView view;
  // Declared after the frame and so destroyed before it. A widget on the stack has to go before
  // any parent it is given, because a parent deletes the children it still has.
  QWidget pane;
  frame.SetView(&pane, &view);

  EXPECT_TRUE(frame.RouteCommand(command::kBack));
  EXPECT_EQ(view.ran, std::vector<unsigned>{command::kBack});
  EXPECT_TRUE(frame.RouteCommand(command::kOpen));
  EXPECT_EQ(host.browses, 1);
  // Neither the view, the frame nor the host takes this command, so the result is false and,
  // below, its state is disabled.
  EXPECT_FALSE(frame.RouteCommand(command::kAbout));

  EXPECT_TRUE(frame.StateOf(command::kBack).enabled);
  // Disabled by the view's own answer, unlike kAbout and kStyles, which are disabled because
  // nothing answers them.
  EXPECT_FALSE(frame.StateOf(command::kCopy).enabled);
  EXPECT_TRUE(frame.StateOf(command::kOpen).enabled);
  EXPECT_FALSE(frame.StateOf(command::kAbout).enabled);
  EXPECT_FALSE(frame.StateOf(command::kStyles).enabled);

  // Only the last component is shown, even for a book inside an archive: the path ends in
  // tale.fb2, so the archive and its folder drop out of the title.
  frame.ShowBookTitle(u"/books/a.zip/dir/tale.fb2");
  EXPECT_EQ(frame.windowTitle(), "TR: tale.fb2");
  // Bytes of a name that were no UTF-8 show as replacement characters.
  frame.ShowBookTitle(u"/books/\xDCD7\xDCE0.txt");
  // 0xDCD7 and 0xDCE0 are low surrogates with no high one before them, so each becomes one U+FFFD
  // and the extension after them survives.
  EXPECT_EQ(frame.windowTitle(), QString::fromUtf16(u"TR: \uFFFD\uFFFD.txt"));
}

// What a command tells of itself (why it is disabled, that it is on) shows on its button and
// menu item.
TEST(CTVFrameTest, ACommandsTipAndCheckReachItsButtonAndMenuItem) {
  // One flag drives the enabled state, the check and the tip, so flipping reading is enough to
  // move the command between its two states.
  struct Tipping : CommandTarget {
    bool OnCommand(unsigned) override { return false; }
    bool OnUpdateCommand(unsigned id, CommandState& state) override {
      state.enabled = reading;
      state.checked = reading;
      if (!reading) state.toolTip = u"install a speech service";
      return id == command::kReadAloud;
    }
    bool reading = false;
  } view;
  testing::ScopedSettings settings;
  FakeFrameHost host;
  CTVFrame frame(host);
  QWidget pane;
  frame.SetView(&pane, &view);
  // Buttons take over the command's state in this call, which is why it is repeated below after
  // each change of reading.
  frame.UpdateToolBar();
  QToolButton* button = nullptr;
  // Tool bar buttons are told apart by the command id in a dynamic property, not by text or
  // position.
  for (auto* b : frame.findChildren<QToolButton*>())
    if (b->property("tovinCommand").toUInt() == command::kReadAloud) button = b;
  ASSERT_TRUE(button);
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(button->toolTip(), "install a speech service");
  emit frame.ToolsMenu()->aboutToShow();
  // Looked up after aboutToShow, so the test reads the item in the state the menu would open with.
  QAction* item = FindAction(frame.ToolsMenu(), command::kReadAloud);
  ASSERT_TRUE(item);
  EXPECT_FALSE(item->isEnabled());
  EXPECT_EQ(item->toolTip(), "install a speech service");
  // While its command is on, the button stays pressed.
  view.reading = true;
  frame.UpdateToolBar();
  EXPECT_TRUE(button->isChecked());
  // Attached while the button is already checked, so the press is not counted and the one signal
  // expected below can only be the release.
  QSignalSpy released(button, &QAbstractButton::toggled);
  view.reading = false;
  frame.UpdateToolBar();
  EXPECT_FALSE(button->isChecked());
  // Released as a button is, which paints it again, not only forgotten.
  ASSERT_EQ(released.count(), 1);
  // The first argument of toggled is the new check state, false for a release.
  EXPECT_FALSE(released[0][0].toBool());
}

// Tab empties the typed string and nothing more: the tool bar never takes the focus from the
// page, so Page Down and Space go on paging.
TEST(CTVFrameTest, TabLeavesTheFocusOnThePage) {
  testing::ScopedSettings settings;
  FakeFrameHost host;
  CTVFrame frame(host);
  auto* view = new CTextView;
  frame.SetView(view, view);
  frame.show();
  // Lets the window finish showing before the focus is set, since focusWidget reports a widget
  // only once its window is active.
  QApplication::processEvents();
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), view);
  // Qt reports Shift+Tab as Key_Backtab with Shift held, so this is the backward half of the same
  // check.
  QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), view);
}

// A target that answers every command and records what ran.
class RecordingTarget : public CommandTarget {
 public:
  std::vector<unsigned> ran;
  // Taking every command here keeps it from going further. That matters for F10: kMenuKey is only
  // recorded, whereas a frame without such a view opens a popup and waits in it.
  bool OnCommand(unsigned id) override {
    ran.push_back(id);
    return true;
  }
  // Answers for every command without touching its state, so no shortcut is disabled by the view.
  bool OnUpdateCommand(unsigned, CommandState&) override { return true; }
};

TEST(CTVFrameTest, ShortcutsRunTheirCommands) {
  testing::ScopedSettings settings;
  FakeFrameHost host;
  CTVFrame frame(host);
  RecordingTarget target;
  QWidget pane;
  frame.SetView(&pane, &target);
  frame.show();
  frame.activateWindow();
  // Shortcuts fire only in an active window, so without this wait the key presses could be lost
  // and every case would fail for the wrong reason.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    unsigned command;
  } cases[] = {
      {Qt::Key_D, Qt::ControlModifier, command::kAddBookmark},
      {Qt::Key_T, Qt::ControlModifier, command::kContents},
      {Qt::Key_F, Qt::ControlModifier, command::kFind},
      {Qt::Key_Left, Qt::AltModifier, command::kBack},
      {Qt::Key_F10, Qt::NoModifier, command::kMenuKey},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Emptied for each case, so the comparison also proves that one key press ran its command
    // exactly once.
    target.ran.clear();
    QTest::keyClick(&pane, c.key, c.modifiers);
    EXPECT_EQ(target.ran, std::vector<unsigned>{c.command});
  }
}

TEST(CTVFrameTest, F10OpensBothMenusAndTheButtonsAreNamed) {
  testing::ScopedSettings settings;
  FakeFrameHost host;
  CTVFrame frame(host);
  frame.show();
  QStringList shown;
  // Queued before the command is routed, because RouteCommand does not return until the popup
  // closes. The timer fires inside the popup's own event loop, notes the texts and closes it; if
  // no popup came up, shown stays empty and the comparison fails.
  QTimer::singleShot(0, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      shown = Texts(menu);
      menu->close();
    }
  });
  EXPECT_TRUE(frame.RouteCommand(command::kMenuKey));
  EXPECT_EQ(shown, (QStringList{"Tools", "Options"}));
  QStringList names;
  // Buttons without the property are not the tool bar's commands and are left out of the naming
  // rule.
  for (auto* button : frame.findChildren<QToolButton*>())
    if (button->property("tovinCommand").isValid()) names << button->accessibleName();
  // Every button says what it does, whatever buttons the tool bar gains.
  EXPECT_FALSE(names.contains(QString()));
  for (const char* name : {"Tools", "Options", "Open", "Contents", "Add bookmark", "Find next"})
    EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
}

TEST(CTVFrameTest, RecentFilesOpenByIndex) {
  testing::ScopedSettings settings;
  FakeFrameHost host;
  host.recent = {{u"/b/new.fb2", u"/b/old.txt"}, 7};
  CTVFrame frame(host);
  QAction* recentMenu = nullptr;
  for (QAction* action : frame.ToolsMenu()->actions())
    if (action->text() == "Recent Files") recentMenu = action;
  ASSERT_NE(recentMenu, nullptr);
  emit recentMenu->menu()->aboutToShow();
  EXPECT_EQ(Texts(recentMenu->menu()), QStringList({"new.fb2", "old.txt"}));
  // Ids count up from kRecentFirst by position in the list, so kRecentFirst + 1 is entry 1,
  // old.txt. The item shows the bare file name, yet the host must receive the full path.
  FindAction(recentMenu->menu(), command::kRecentFirst + 1)->trigger();
  EXPECT_EQ(host.opened, std::vector<std::u16string>{u"/b/old.txt"});
}

// The profiles stand between the popup's two separators, filled anew each time it opens.
TEST(CTVFrameTest, TheColoursPopupListsTheStoredProfilesBetweenItsSeparators) {
  testing::ScopedSettings settings;
  FakeFrameHost host;
  CTVFrame frame(host);
  QMenu* colours = nullptr;
  for (QAction* action : frame.OptionsMenu()->actions())
    if (action->text() == "Colors...") colours = action->menu();
  ASSERT_NE(colours, nullptr);
  // The cases build on each other and must stay in this order. The first stores nothing, the
  // second stores value "1", and the third adds "2" while "1" is still there, hence two Night
  // items. Stored profiles come after Default and before High contrast.
  const struct {
    const char16_t* name;  // stored in "Colors" before the popup opens
    QStringList texts;
  } cases[] = {
      {nullptr,
       {"Change...", "-", "Default", "High contrast", "-", "New profile...", "Delete profile"}},
      {u"1",
       {"Change...", "-", "Default", "Night", "High contrast", "-", "New profile...",
        "Delete profile"}},
      {u"2",
       {"Change...", "-", "Default", "Night", "Night", "High contrast", "-", "New profile...",
        "Delete profile"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texts.join(",").toStdString());
    if (c.name) Profile::Application().WriteString(u"Colors", c.name, u"Night");
    emit colours->aboutToShow();
    EXPECT_EQ(Texts(colours), c.texts);
  }
  EXPECT_TRUE(FindAction(colours, command::kProfileFirst)->isChecked());  // the host's profile
}

TEST(CTVFrameTest, FullScreenTogglesWithoutTouchingTheNormalRectangle) {
  testing::ScopedSettings settings;
  FakeFrameHost host;
  CTVFrame frame(host);
  frame.setGeometry(100, 120, 640, 480);
  frame.show();
  QApplication::processEvents();
  const WindowPlacement before = frame.Placement();

  frame.RouteCommand(command::kFullscreen);
  // The change of window state arrives as events, so they are delivered before the state is
  // checked.
  QApplication::processEvents();
  EXPECT_TRUE(frame.FullScreen());
  EXPECT_TRUE(frame.StateOf(command::kFullscreen).checked);
  // While full screen, Placement still reports the normal rectangle, so its edges match those
  // taken before the switch and not the screen's.
  EXPECT_EQ(frame.Placement().left, before.left);
  EXPECT_EQ(frame.Placement().right, before.right);

  frame.RouteCommand(command::kFullscreen);
  QApplication::processEvents();
  EXPECT_FALSE(frame.FullScreen());
  EXPECT_EQ(frame.geometry(), QRect(100, 120, 640, 480));
}

TEST(CTVFrameTest, PlacementIsWrittenAtCloseAndRestoredAtTheNextStart) {
  testing::ScopedSettings settings;
  FakeFrameHost host;
  {
    CTVFrame frame(host);
    frame.setGeometry(50, 60, 700, 500);
    frame.show();
    QApplication::processEvents();
    // Closing is what writes WindowPos; the value is read back only after this frame is gone.
    frame.close();
  }
  auto bytes = Profile::Application().GetBinary(u"Parameters", u"WindowPos");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 44u);
  CTVFrame again(host);
  // Restoring also shows the window: neither this frame nor the one below is shown by any other
  // call.
  again.RestorePlacement();
  QApplication::processEvents();
  EXPECT_EQ(again.geometry(), QRect(50, 60, 700, 500));

  // Anything but exactly 44 bytes is ignored.
  Profile::Application().WriteBinary(u"Parameters", u"WindowPos", std::vector<std::uint8_t>(43));
  // With 43 stored bytes there is no usable placement, yet the window must still appear.
  CTVFrame fresh(host);
  fresh.RestorePlacement();
  EXPECT_TRUE(fresh.isVisible());
}

// A placement stored on a larger screen, or at another scale, comes back inside this screen.
TEST(CTVFrameTest, TheWindowStaysInsideTheScreen) {
  testing::ScopedSettings settings;
  FakeFrameHost host;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  CTVFrame first(host);
  // Nothing is stored yet, so this checks the default placement.
  first.RestorePlacement();
  QApplication::processEvents();
  // frameGeometry includes the title bar and borders, so the whole decorated window has to fit,
  // not just its client area.
  EXPECT_TRUE(screen.contains(first.frameGeometry()));
  // The first rectangle is too large in both directions and has to shrink. The second fits but
  // begins near the right edge: on a screen 1920 wide starting at 0, its left is 1909 and its
  // right 2209, so it has to move left.
  for (const QRect& stored : {QRect(0, 0, 2 * screen.width(), 2 * screen.height()),
                              QRect(screen.right() - 10, 40, 300, 200)}) {
    SCOPED_TRACE(stored.x());
    WindowPlacement placement;
    placement.left = stored.left();
    placement.top = stored.top();
    // The right and bottom stored are one past the last pixel, while QRect::right() is the last
    // pixel itself, so they are computed from left plus width and top plus height.
    placement.right = stored.left() + stored.width();
    placement.bottom = stored.top() + stored.height();
    auto bytes = placement.Encode();
    Profile::Application().WriteBinary(u"Parameters", u"WindowPos",
                                       std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    CTVFrame frame(host);
    frame.RestorePlacement();
    QApplication::processEvents();
    EXPECT_TRUE(screen.contains(frame.frameGeometry()));
    // Picks out the small rectangle, provided the screen is wider than 600; the large one can't
    // keep its size and is not compared.
    if (stored.width() < screen.width() / 2) {
      EXPECT_EQ(frame.geometry().size(), stored.size());  // only moved
    }
  }
}

}  // namespace
}  // namespace tovin
