/*
 * Adds keyboard mnemonics to dialogs and menus at the moment they are shown. An event filter
 * catches the Show event, gathers the texts together with a way to write each one back, and passes
 * them as one list to WithMnemonics. It must be installed on the application object, or on each
 * dialog and menu, to see their events.
 */
#include "app/qt/DialogMnemonics.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <vector>

#include "app/Mnemonics.h"
#include "platform/qt/QtConvert.h"

namespace tovin {

namespace {

// Dynamic property that marks a dialog as done.
constexpr char kGiven[] = "tovinMnemonics";

// A control's text as it is read and written back.
struct Labelled {
  // The setter holds a bare pointer to its control, so these entries are used at once and not
  // kept.
  QString text;
  std::function<void(const QString&)> set;
};

bool InButtonBox(const QWidget* widget) {
  for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
    if (qobject_cast<const QDialogButtonBox*>(w)) return true;
  return false;
}

std::vector<Labelled> LabelledControls(QWidget* dialog) {
  std::vector<Labelled> controls, boxButtons;
  for (QWidget* widget : dialog->findChildren<QWidget*>()) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      // Tool buttons and buttons without text are left out.
      if (qobject_cast<QToolButton*>(button) || button->text().isEmpty()) continue;
      (InButtonBox(button) ? boxButtons : controls)
          .push_back({button->text(), [button](const QString& t) { button->setText(t); }});
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      // A label's mnemonic moves the focus to its buddy, so one without a buddy has no use for it.
      // Rich text is left alone, being markup.
      if (!label->buddy() || label->text().isEmpty() || label->textFormat() == Qt::RichText)
        continue;
      controls.push_back({label->text(), [label](const QString& t) { label->setText(t); }});
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      if (group->title().isEmpty()) continue;
      controls.push_back({group->title(), [group](const QString& t) { group->setTitle(t); }});
    } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
      for (int k = 0; k < tabs->count(); ++k)
        controls.push_back(
            {tabs->tabText(k), [tabs, k](const QString& t) { tabs->setTabText(k, t); }});
    }
  }
  controls.insert(controls.end(), boxButtons.begin(), boxButtons.end());
  return controls;
}

// Relies on WithMnemonics answering one text for each given, in the same order. Only changed texts
// are written back.
void GiveAll(const std::vector<Labelled>& controls) {
  std::vector<std::u16string> texts;
  texts.reserve(controls.size());
  for (const Labelled& control : controls) texts.push_back(FromQString(control.text));
  const std::vector<std::u16string> given = WithMnemonics(texts);
  for (std::size_t k = 0; k < controls.size(); ++k)
    if (given[k] != texts[k]) controls[k].set(ToQString(given[k]));
}

}  // namespace

void DialogMnemonics::Give(QWidget* dialog) { GiveAll(LabelledControls(dialog)); }

void DialogMnemonics::GiveMenu(QMenu* menu) {
  std::vector<Labelled> items;
  // Hidden items are passed over, so they use up no letter.
  for (QAction* action : menu->actions())
    if (!action->isSeparator() && action->isVisible() && !action->text().isEmpty())
      items.push_back({action->text(), [action](const QString& t) { action->setText(t); }});
  GiveAll(items);
}

// Runs before the widget's own show handling, and the base call returns false, so the event still
// reaches the widget.
bool DialogMnemonics::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show)
    if (auto* menu = qobject_cast<QMenu*>(watched)) GiveMenu(menu);
  if (event->type() == QEvent::Show)
    if (auto* dialog = qobject_cast<QDialog*>(watched);
        dialog && !dialog->property(kGiven).isValid()) {
      // Controls added to a dialog after its first show are not gathered, since the mark stays
      // set.
      dialog->setProperty(kGiven, true);
      Give(dialog);
    }
  return QObject::eventFilter(watched, event);
}

}  // namespace tovin
