/*
 * Shows a modal warning with three buttons and turns the one clicked into the caller's choice,
 * quitting being what is left when neither of the other two was clicked.
 */
#include "app/qt/UnsavedDialog.h"

#include <QMessageBox>
#include <QPushButton>

#include "platform/qt/QtConvert.h"

namespace tovin {

UnsavedChoice AskAboutUnsaved(const std::u16string& message, QWidget* parent) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Error"), ToQString(message),
                  QMessageBox::NoButton, parent);
  QPushButton* again = box.addButton(QStringLiteral("Try again"), QMessageBox::AcceptRole);
  QPushButton* save = box.addButton(QStringLiteral("Export bookmarks..."), QMessageBox::ActionRole);
  box.addButton(QStringLiteral("Quit without saving"), QMessageBox::DestructiveRole);
  box.setDefaultButton(again);
  // Escape or closing the box counts as a click on this button, so dismissing the question never
  // ends in Quit.
  box.setEscapeButton(again);
  box.exec();
  if (box.clickedButton() == again) return UnsavedChoice::TryAgain;
  if (box.clickedButton() == save) return UnsavedChoice::Export;
  return UnsavedChoice::Quit;
}

}  // namespace tovin
