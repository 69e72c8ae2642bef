/*
 * Keeps one window-wide shortcut per bound key and turns its activation into an event posted to
 * the hot-key window. Setting the window drops the old shortcuts and registers the keys of the
 * whole binding table; single actions can then be unregistered and registered again, as around a
 * key capture. Both paths share one registry, and without a window registration does nothing.
 */
#include "view/qt/HotKeys.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QWidget>
#include <map>

#include "platform/qt/QtVirtualKey.h"
#include "view/KeyBindings.h"

namespace tovin {

namespace {

// The registrations, one shortcut per key code as the system keeps one hot key per identifier.
struct HotKeyRegistry {
  // Becomes null by itself when the window is destroyed.
  QPointer<QWidget> window;
  std::map<std::uint32_t, QPointer<QShortcut>> shortcuts;
};

HotKeyRegistry& Registry() {
  static HotKeyRegistry registry;
  return registry;
}

void Register(std::uint32_t key) {
  HotKeyRegistry& registry = Registry();
  QWidget* window = registry.window;
  int qtKey = QtKeyFromVirtualKey(key);
  if (!window || qtKey == 0) return;
  // Creates an empty entry for a new key; a live shortcut means that the key is already
  // registered.
  QPointer<QShortcut>& shortcut = registry.shortcuts[key];
  if (shortcut) return;
  shortcut = new QShortcut(
      QKeySequence(QKeyCombination(Qt::MetaModifier, static_cast<Qt::Key>(qtKey))), window);
  shortcut->setContext(Qt::WindowShortcut);
  // The window is also the connection's context, so the lambda can't run after it is gone.
  QObject::connect(shortcut, &QShortcut::activated, window,
                   [window, key] { QCoreApplication::postEvent(window, new HotKeyEvent(key)); });
}

void Unregister(std::uint32_t key) {
  auto found = Registry().shortcuts.find(key);
  if (found == Registry().shortcuts.end()) return;
  // Null if the shortcut was already destroyed with its parent window; deleting null does nothing.
  delete found->second.data();
  Registry().shortcuts.erase(found);
}

}  // namespace

QEvent::Type HotKeyEvent::EventType() {
  // Registered on first use and then kept, so that sender and receiver compare the same number.
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

QWidget* HotKeyWindow() { return Registry().window; }

void SetHotKeyWindow(QWidget* window) {
  // Everything goes, also keys that have left the table since they were registered.
  for (auto& [key, shortcut] : Registry().shortcuts) delete shortcut.data();
  Registry().shortcuts.clear();
  // Must precede the loop below, since Register reads the window from the registry.
  Registry().window = window;
  if (!window) return;
  for (int action = 0; action < KeyBindings::ActionCount; ++action) RegisterActionHotKeys(action);
}

void RegisterActionHotKeys(int action) {
  if (action < 0 || action >= KeyBindings::ActionCount) return;
  for (std::uint32_t key : KeyBindings::Table().Action(action).keys) Register(key);
}

void UnregisterActionHotKeys(int action) {
  if (action < 0 || action >= KeyBindings::ActionCount) return;
  for (std::uint32_t key : KeyBindings::Table().Action(action).keys) Unregister(key);
}

}  // namespace tovin
