/*
 * Asks for a target file in a save dialog and passes the choice to the export command, whose
 * result it returns; cancelling ends the flow before that command runs.
 */
#include "view/qt/ExportBookmarksFlow.h"

#include <QFileDialog>

#include "platform/qt/QtConvert.h"
#include "records/BookmarkCommands.h"

namespace tovin {

void SetUpExportDialog(QFileDialog& dialog) {
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*.*)")});
  // Completes a name typed without an extension: "notes" becomes "notes.txt".
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
}

bool RunExportBookmarks(QWidget* parent, BookState* openBook, const FilePos& top) {
  QFileDialog dialog(parent);
  SetUpExportDialog(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  std::u16string file = FromQString(dialog.selectedFiles().first());
  return ExportBookmarksCommand(openBook, top, std::filesystem::path(file));
}

}  // namespace tovin
