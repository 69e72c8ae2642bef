/*
 * Shows the main window and connects menus, tool bar and shortcuts to commands. Whatever the
 * source, a command id goes through RouteCommand, which offers it to the view, then to the frame,
 * then to the added targets until one takes it; StateOf asks in the same order whether it is
 * enabled or checked. Menus are built once from a table and brought up to date when they open. The
 * window also keeps its normal rectangle apart from the full-screen and maximized ones, so that it
 * can be restored later and saved on closing.
 */
#include "app/qt/CTVFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <vector>

#include "app/StartupOpen.h"
#include "app/ToolBarNames.h"
#include "platform/Profile.h"
#include "platform/Utf.h"
#include "platform/VirtualKey.h"
#include "platform/qt/QtConvert.h"
#include "records/BookNaming.h"
#include "resources/MenuTables.h"
#include "view/qt/HotKeys.h"

namespace tovin {

namespace {

// Property set on menu actions that a fill creates. Its presence lets FillProfiles find the old
// entries, and its value, "enabled" or "disabled", is read by UpdateMenu.
constexpr char kDynamicItem[] = "tovinDynamic";

// Qt's codes for digits and capital letters equal their character codes, so 'O' with ctrl set
// gives Ctrl+O without a case of its own. Other keys, such as the arrows, need one.
QKeySequence SequenceFor(const Accelerator& accelerator) {
  int key = 0;
  switch (accelerator.key) {
    case vk::Left:
      key = Qt::Key_Left;
      break;
    case vk::Right:
      key = Qt::Key_Right;
      break;
    case vk::F10:
      key = Qt::Key_F10;
      break;
    default:
      key = static_cast<int>(accelerator.key);  // digits and capital letters match
  }
  QKeyCombination combination(static_cast<Qt::Key>(key));
  Qt::KeyboardModifiers modifiers;
  if (accelerator.ctrl) modifiers |= Qt::ControlModifier;
  if (accelerator.alt) modifiers |= Qt::AltModifier;
  return QKeySequence(QKeyCombination(modifiers, combination.key()));
}

// The drawn picture of a button, at 1x and 2x (resources/icons/toolbar/).
QIcon ButtonIcon(unsigned id) {
  // The picture for each id that has no case below.
  const char* name = "find-next";
  switch (id) {
    case command::kToolsMenu:
      name = "tools";
      break;
    case command::kOptionsMenu:
      name = "options";
      break;
    case command::kOpen:
      name = "open";
      break;
    case command::kBack:
      name = "back";
      break;
    case command::kForward:
      name = "forward";
      break;
    case command::kContents:
      name = "contents";
      break;
    case command::kAddBookmark:
      name = "bookmark";
      break;
    case command::kFind:
      name = "find";
      break;
    case command::kReadAloud:
      name = "read-aloud";
      break;
  }
  QIcon icon;
  for (int size : {16, 32})
    icon.addFile(QStringLiteral(":/toolbar/%1-%2.png").arg(QLatin1String(name)).arg(size),
                 QSize(size, size));
  return icon;
}

// The blank pane shown until the first book is open.
QWidget* MakePlaceholder() {
  auto* placeholder = new QWidget;
  placeholder->setAutoFillBackground(true);
  QPalette palette = placeholder->palette();
  palette.setColor(QPalette::Window, Qt::white);
  placeholder->setPalette(palette);
  return placeholder;
}

// The rectangle moved and cut so that it, with the frame around it, lies inside the free part of
// the screen that holds its centre, or of the primary screen when none does.
QRect InsideScreen(const QRect& rect, const QMargins& frame = {}) {
  QScreen* screen = QGuiApplication::screenAt(rect.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return rect;
  // Taking the frame's margins off the free area leaves room for the title bar and borders: with a
  // free area from 0 to 1080 and a top margin of 30, the contents start no higher than 30.
  return ToQRect(KeepInside(FromQRect(rect), FromQRect(screen->availableGeometry() - frame)));
}

// The first window: 800 x 600 in the middle of the screen, where the screen is that large.
QRect FirstWindowRect() {
  // In a free area of 1366 x 768 at the origin the window lands at (283, 84).
  constexpr int kWidth = 800, kHeight = 600;
  QRect rect(0, 0, kWidth, kHeight);
  if (QScreen* primary = QGuiApplication::primaryScreen())
    rect.moveCenter(primary->availableGeometry().center());
  return InsideScreen(rect);
}

}  // namespace

// The menus come before the tool bar, because two of its buttons take tools_ and options_, which
// BuildMenus sets. normalRect_ starts as the first geometry, so that leaving full screen has a
// rectangle to return to even if none was recorded.
CTVFrame::CTVFrame(FrameHost& host) : host_(host) {
  setWindowTitle(QStringLiteral("Tovin Reader"));
  setCentralWidget(MakePlaceholder());
  BuildMenus();
  BuildToolBar();
  BuildAccelerators();
  setGeometry(FirstWindowRect());
  normalRect_ = geometry();
}

CTVFrame::~CTVFrame() = default;

// Walks the flat table with a stack of open menus: Popup pushes one, PopupEnd pops it, and other
// items go into the menu on top. They therefore need an open popup around them. A popup met with
// an empty stack becomes a menu of its own, owned by the frame.
void CTVFrame::BuildMenus() {
  std::vector<QMenu*> open;
  for (const MenuItem& item : ProgramMenu()) {
    QMenu* current = open.empty() ? nullptr : open.back();
    switch (item.kind) {
      case MenuItem::Kind::Popup: {
        auto* menu = current ? current->addMenu(ToQString(item.text))
                             : new QMenu(ToQString(item.text), this);
        if (item.id == command::kToolsMenu) tools_ = menu;
        // A disabled command's tip says why.
        menu->setToolTipsVisible(true);
        if (item.id == command::kOptionsMenu) options_ = menu;
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
        open.push_back(menu);
        break;
      }
      case MenuItem::Kind::PopupEnd:
        open.pop_back();
        break;
      case MenuItem::Kind::Separator:
        current->addSeparator();
        break;
      // A submenu filled when it opens. It is not pushed on the stack, so it has no PopupEnd in
      // the table and the next item goes into the same parent.
      case MenuItem::Kind::Dynamic: {
        QMenu* menu = current->addMenu(ToQString(item.text));
        (static_cast<DynamicMenu>(item.id) == DynamicMenu::RecentFiles ? recentFiles_
                                                                       : dictionaries_) = menu;
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
        break;
      }
      case MenuItem::Kind::DynamicItems:
        // The profiles go before a hidden mark, so that the table alone says where they stand.
        profiles_ = current;
        // This action carries neither a command id nor the dynamic property, so UpdateMenu passes
        // over it and FillProfiles leaves it in place when it removes old profiles.
        profilesEnd_ = current->addAction(QString());
        profilesEnd_->setVisible(false);
        break;
      case MenuItem::Kind::Command: {
        QAction* action = current->addAction(ToQString(item.text));
        // UpdateMenu reads the id back from here to ask for the command's state.
        action->setData(item.id);
        connect(action, &QAction::triggered, this, [this, id = item.id] { RouteCommand(id); });
        break;
      }
    }
  }
}

void CTVFrame::BuildToolBar() {
  toolBar_ = addToolBar(QStringLiteral("Tools"));
  toolBar_->setMovable(false);
  toolBar_->setFloatable(false);
  toolBar_->setIconSize(QSize(16, 16));
  toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
  for (unsigned id : ToolBarButtons()) {
    auto* button = new QToolButton(toolBar_);
    button->setIcon(ButtonIcon(id));
    button->setAccessibleName(ToQString(ButtonName(id)));
    button->setToolTip(button->accessibleName());
    button->setAutoRaise(true);
    // UpdateToolBar finds the command of a button through this property.
    button->setProperty("tovinCommand", id);
    // These two buttons open the menus built by BuildMenus, the same objects that ShowProgramMenu
    // uses, so they send no command when pressed.
    if (id == command::kToolsMenu || id == command::kOptionsMenu) {
      button->setMenu(id == command::kToolsMenu ? tools_ : options_);
      button->setPopupMode(QToolButton::InstantPopup);
      button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    } else {
      connect(button, &QToolButton::clicked, this, [this, id] { RouteCommand(id); });
    }
    toolBar_->addWidget(button);
  }
}

// Joins both menus under a temporary one, which does not take ownership of them and so leaves them
// alive when it goes. It opens below the tool bar, or at the top left corner of the window when
// the bar is hidden, as in full screen.
void CTVFrame::ShowProgramMenu() {
  QMenu menu(this);
  menu.addMenu(tools_);
  menu.addMenu(options_);
  const QWidget* anchor = toolBar_->isVisible() ? static_cast<QWidget*>(toolBar_) : this;
  menu.exec(anchor->mapToGlobal(QPoint(0, toolBar_->isVisible() ? toolBar_->height() : 0)));
}

void CTVFrame::UpdateToolBar() {
  for (auto* button : toolBar_->findChildren<QToolButton*>()) {
    QVariant id = button->property("tovinCommand");
    // A tool bar can hold buttons of Qt's own, such as the one for items that do not fit; they
    // have no command.
    if (!id.isValid()) continue;
    const CommandState state = StateOf(id.toUInt());
    button->setEnabled(state.enabled);
    // A button whose command is on (reading aloud) stays pressed while it is. It is released
    // while it can still be, so that it is painted released: a button made uncheckable drops its
    // pressed state without painting itself again.
    if (state.checked) button->setCheckable(true);
    button->setChecked(state.checked);
    button->setCheckable(state.checked);
    if (!state.toolTip.empty()) button->setToolTip(ToQString(state.toolTip));
  }
}

void CTVFrame::BuildAccelerators() {
  for (const Accelerator& accelerator : Accelerators()) {
    auto* shortcut = new QShortcut(SequenceFor(accelerator), this);
    connect(shortcut, &QShortcut::activated, this, [this, id = accelerator.command] {
      // A shortcut stays active whatever the state of its command, and RouteCommand does not check
      // it, so it is asked for here.
      if (StateOf(id).enabled) RouteCommand(id);
    });
  }
}

// The frame takes ownership of the view, and the central widget before it is deleted. The target
// is only pointed to and must stay valid as long as commands are routed.
void CTVFrame::SetView(QWidget* view, CommandTarget* target) {
  view_ = view;
  viewTarget_ = target;
  setCentralWidget(view);
  view->setFocus();
}

void CTVFrame::ShowBookTitle(const std::u16string& path) {
  setWindowTitle(ToQString(Displayable(BookWindowTitle(path))));
}

// The first target that returns true ends the search, so the view can take a command before the
// frame sees it. Added targets are asked in the order of their AddTarget calls.
bool CTVFrame::RouteCommand(unsigned id) {
  if (viewTarget_ && viewTarget_->OnCommand(id)) return true;
  if (OnCommand(id)) return true;
  for (CommandTarget* target : extraTargets_)
    if (target->OnCommand(id)) return true;
  return false;
}

CommandState CTVFrame::StateOf(unsigned id) {
  CommandState state;
  if (viewTarget_ && viewTarget_->OnUpdateCommand(id, state)) return state;
  // A target that does not answer may still have written to the state, so each one starts with a
  // fresh one.
  state = CommandState{};
  if (OnUpdateCommand(id, state)) return state;
  for (CommandTarget* target : extraTargets_) {
    state = CommandState{};
    if (target->OnUpdateCommand(id, state)) return state;
  }
  // A command nobody answers is not built: it is shown disabled.
  return CommandState{false, false, false};
}

bool CTVFrame::OnCommand(unsigned id) {
  if (id >= command::kRecentFirst && id <= command::kRecentLast) {
    // The offset from the first id is the index in the list: kRecentFirst + 2 opens the entry with
    // index 2. An index without a path opens nothing, but the command still counts as handled.
    if (auto path = recent_.PathOf(id - command::kRecentFirst)) host_.OpenInView(*path, false);
    return true;
  }
  switch (id) {
    case command::kFullscreen:
      // fullScreen_ is what the person asked for; presentedFullScreen_ follows what is shown and
      // differs while another application is in front.
      fullScreen_ = !fullScreen_;
      ApplyFullScreen(fullScreen_);
      return true;
    case command::kOpen:
      host_.BrowseAndOpen();
      return true;
    // Taken without action, so that the ids do not travel on to the added targets.
    case command::kToolsMenu:
    case command::kOptionsMenu:
      return true;
    case command::kMenuKey:
      ShowProgramMenu();
      return true;
    case command::kStartupOpen:
      // The exit is queued rather than run here, so that the start-up command has returned before
      // the window closes.
      if (!host_.StartupOpen())
        QMetaObject::invokeMethod(
            this, [this] { RouteCommand(command::kExit); }, Qt::QueuedConnection);
      return true;
    case command::kExit:
      close();
      return true;
  }
  return false;
}

// Returning true with the state untouched means enabled and not checked. kStartupOpen is not
// answered here, which does not stop it, since RouteCommand does not look at states.
bool CTVFrame::OnUpdateCommand(unsigned id, CommandState& state) {
  if (id >= command::kRecentFirst && id <= command::kRecentLast) return true;
  switch (id) {
    case command::kFullscreen:
      state.checked = fullScreen_;
      return true;
    case command::kOpen:
    case command::kToolsMenu:
    case command::kOptionsMenu:
    case command::kMenuKey:
    case command::kExit:
      return true;
  }
  return false;
}

// Runs just before a menu opens. The fills come first, so that the loop also sets the state of the
// entries they have just made.
void CTVFrame::UpdateMenu(QMenu* menu) {
  if (menu == recentFiles_) FillRecentFiles();
  if (menu == dictionaries_) FillDictionaries();
  if (menu == profiles_) FillProfiles();
  for (QAction* action : menu->actions()) {
    if (action->isSeparator() || action->menu() || !action->data().isValid()) continue;
    CommandState state = StateOf(action->data().toUInt());
    // An entry made as disabled stays so even if its command is enabled. The recent files need
    // this, because OnUpdateCommand answers for their whole range of ids without looking at the
    // list.
    action->setEnabled(state.enabled &&
                       action->property(kDynamicItem) != QStringLiteral("disabled"));
    if (!state.toolTip.empty()) action->setToolTip(ToQString(state.toolTip));
    if (action->property(kDynamicItem).isValid()) continue;  // the fill set its check mark
    action->setCheckable(state.checked || state.radio);
    action->setChecked(state.checked);
  }
}

namespace {

// The menu becomes the parent of the action, which the caller still has to add. The id and the
// function are copied into the connection, because item belongs to a list that may be gone when
// the entry is chosen.
QAction* MakeDynamicAction(QMenu* menu, const DynamicItem& item, QObject* owner,
                           const std::function<void(unsigned)>& run) {
  auto* action = new QAction(ToQString(Displayable(item.text)), menu);
  action->setData(item.id);
  action->setProperty(kDynamicItem,
                      item.enabled ? QStringLiteral("enabled") : QStringLiteral("disabled"));
  if (item.checked) {
    action->setCheckable(true);
    action->setChecked(true);
  }
  QObject::connect(action, &QAction::triggered, owner, [run, id = item.id] { run(id); });
  return action;
}

}  // namespace

void CTVFrame::FillRecentFiles() {
  RecentBookList books = host_.RecentBooks();
  // Without a change to show, the entries from the last time stay in the menu.
  if (!recent_.Refresh(std::move(books.paths), books.newest)) return;
  recentFiles_->clear();
  for (const DynamicItem& item : recent_.Items())
    recentFiles_->addAction(
        MakeDynamicAction(recentFiles_, item, this, [this](unsigned id) { RouteCommand(id); }));
}

void CTVFrame::FillDictionaries() {
  dictionaries_->clear();
  for (const DynamicItem& item : DictionaryMenuItems(ReadDictionaryList())) {
    if (item.separator)
      dictionaries_->addSeparator();
    else
      dictionaries_->addAction(
          MakeDynamicAction(dictionaries_, item, this, [this](unsigned id) { RouteCommand(id); }));
  }
}

void CTVFrame::FillProfiles() {
  // actions() returns a copy of the list, so removing entries inside the loop does not disturb it.
  for (QAction* action : profiles_->actions())
    if (action->property(kDynamicItem).isValid()) {
      profiles_->removeAction(action);
      // The entry has already left the menu; the object itself is destroyed once control is back
      // in the event loop, after any signal it may still be handling.
      action->deleteLater();
    }
  std::vector<StoredValue> values =
      Profile::Application().Store().Values(Profile::Application().SectionKey(u"Colors"));
  // Each entry goes directly before the hidden mark, so the profiles keep the order of the list
  // and stay at their place among the fixed items.
  for (const DynamicItem& item : ProfileMenuItems(values, host_.CurrentProfile()))
    profiles_->insertAction(
        profilesEnd_,
        MakeDynamicAction(profiles_, item, this, [this](unsigned id) { RouteCommand(id); }));
}

// Changes only what is on screen, not the fullScreen_ flag. The guard does two things while the
// window is being changed: an activation change cannot start a second switch, and RecordPlacement
// does not take a passing geometry for the normal one. That matters on the way back, where
// presentedFullScreen_ is already false when showNormal runs.
void CTVFrame::ApplyFullScreen(bool wanted) {
  if (layoutGuard_ || wanted == presentedFullScreen_) return;
  ++layoutGuard_;
  presentedFullScreen_ = wanted;
  if (wanted) {
    toolBar_->hide();
    showFullScreen();
    // The whole primary screen, also where no window manager applies the full-screen state.
    if (QScreen* primary = QGuiApplication::primaryScreen()) setGeometry(primary->geometry());
  } else {
    showNormal();
    toolBar_->show();
    setGeometry(normalRect_);
  }
  --layoutGuard_;
}

// Only a change of activation matters here. Coming to the front shows full screen again if the
// flag is still set and gives the view the focus and the hot keys; view_ is null before the first
// book.
void CTVFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) {
    ApplyFullScreen(fullScreen_);
    if (view_) view_->setFocus();
    SetHotKeyWindow(view_);
  } else {
    // Another application is in front: withdraw the presentation, keep the flag.
    if (fullScreen_) ApplyFullScreen(false);
    SetHotKeyWindow(nullptr);
  }
}

// normalRect_ follows the window only in its normal state, while the show state is noted each
// time. A maximized window is therefore saved with the rectangle it had before. With size set, an
// empty rectangle is ignored.
void CTVFrame::RecordPlacement(bool size) {
  if (!layoutGuard_ && !presentedFullScreen_ && !isMaximized() && !isMinimized()) {
    QRect rect = geometry();
    if (!size || (rect.width() > 0 && rect.height() > 0)) normalRect_ = rect;
  }
  placement_.showState =
      isMaximized() ? WindowPlacement::kShowMaximized : WindowPlacement::kShowNormal;
  placement_.left = normalRect_.left();
  placement_.top = normalRect_.top();
  // Right and bottom lie one past the last pixel, unlike QRect::right(): left 100 and width 800
  // give 900, not 899. RestorePlacement relies on this when it takes the width as right minus
  // left.
  placement_.right = normalRect_.left() + normalRect_.width();
  placement_.bottom = normalRect_.top() + normalRect_.height();
  placementRecorded_ = true;
}

void CTVFrame::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  RecordPlacement(false);
}

void CTVFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  RecordPlacement(true);
}

// With no stored value, one that cannot be decoded or an empty rectangle, the window keeps the
// geometry from the constructor. One of the show calls is reached on each path, so this is also
// what makes the window appear.
void CTVFrame::RestorePlacement() {
  std::optional<std::vector<std::uint8_t>> bytes =
      Profile::Application().GetBinary(u"Parameters", u"WindowPos");
  std::optional<WindowPlacement> placement = bytes ? WindowPlacement::Decode(*bytes) : std::nullopt;
  if (!placement || placement->right <= placement->left || placement->bottom <= placement->top) {
    show();
    KeepFrameOnScreen();
    return;
  }
  // The screens may have changed since the rectangle was saved, so it is fitted to those present
  // now.
  normalRect_ =
      InsideScreen(QRect(placement->left, placement->top, placement->right - placement->left,
                         placement->bottom - placement->top));
  // Set before the window is maximized too, so that it has this rectangle to go back to.
  setGeometry(normalRect_);
  if (placement->showState == WindowPlacement::kShowMaximized) {
    showMaximized();
  } else {
    show();
    KeepFrameOnScreen();
  }
}

void CTVFrame::KeepFrameOnScreen() {
  // The frame's size is known once the window is shown.
  const QRect inner = geometry(), outer = frameGeometry();
  // The margins are the differences between the contents and the whole window: contents starting
  // at (100, 130) in a window starting at (92, 100) give 8 on the left and 30 at the top.
  const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                       outer.right() - inner.right(), outer.bottom() - inner.bottom());
  const QRect inside = InsideScreen(inner, frame);
  if (inside != inner) setGeometry(inside);
}

void CTVFrame::SavePlacement() {
  // Without a move or resize event placement_ holds nothing from this window, and the stored value
  // is left alone.
  if (!placementRecorded_) return;
  auto bytes = placement_.Encode();
  Profile::Application().WriteBinary(u"Parameters", u"WindowPos", bytes);
}

// The placement is kept up to date by the move and resize events, so closing only has to write it.
// In full screen that is still the normal rectangle.
void CTVFrame::closeEvent(QCloseEvent* event) {
  SavePlacement();
  QMainWindow::closeEvent(event);
}

}  // namespace tovin
