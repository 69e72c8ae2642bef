#pragma once

#include <QAccessible>
#include <QLatin1String>
#include <QObject>

namespace tovin {

// Installs, once, the factory that gives every Widget (a class with Q_OBJECT) the interface
// Accessible made from it, for the widgets that paint what they show themselves.
template <typename Widget, typename Accessible>
void InstallAccessible() {
  static const bool installed =
      (QAccessible::installFactory(
           [](const QString& className, QObject* object) -> QAccessibleInterface* {
             if (className != QLatin1String(Widget::staticMetaObject.className())) return nullptr;
             auto* widget = qobject_cast<Widget*>(object);
             return widget ? new Accessible(widget) : nullptr;
           }),
       true);
  (void)installed;
}

}  // namespace tovin
