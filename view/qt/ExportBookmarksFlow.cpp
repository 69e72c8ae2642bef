/*
 * Asks for a file in a modal save dialog and passes it to the bookmark or highlight exporter.
 * Cancelling gives false before anything is written; otherwise the exporter's own result is
 * returned.
 */
#include "view/qt/ExportBookmarksFlow.h"

#include <QFileDialog>

#include "platform/qt/QtConvert.h"
#include "records/BookmarkCommands.h"
#include "records/HighlightExport.h"

namespace tovin {

void SetUpExportDialog(QFileDialog& dialog) {
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*.*)")});
  // Added only to a name without an extension: "notes" becomes "notes.txt", while "notes.log" is
  // kept.
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
}

bool RunExportBookmarks(QWidget* parent, BookState* openBook, const FilePos& top) {
  QFileDialog dialog(parent);
  SetUpExportDialog(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  std::u16string file = FromQString(dialog.selectedFiles().first());
  // The book pointer may be null, as the view passes it when no book is open, and goes on
  // unchanged.
  return ExportBookmarksCommand(openBook, top, std::filesystem::path(file));
}

bool RunExportHighlights(QWidget* parent, Book& book) {
  QFileDialog dialog(parent, QStringLiteral("Export highlights"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters{QStringLiteral("Markdown (*.md)"), QStringLiteral("Text Files (*.txt)"),
                            QStringLiteral("HTML (*.html)")};
  // Matched to the filters by position, so both lists must keep the same order.
  const QStringList suffixes{QStringLiteral("md"), QStringLiteral("txt"), QStringLiteral("html")};
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(suffixes[0]);
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
    // Picking the HTML filter gives index 2 and so "html"; an unknown filter gives -1, for which
    // value() falls back to "md". The captured locals outlive exec, during which this runs.
    dialog.setDefaultSuffix(suffixes.value(static_cast<int>(filters.indexOf(filter)), suffixes[0]));
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const std::filesystem::path file(FromQString(dialog.selectedFiles().first()));
  // The format is taken from the final name, not the filter: "notes.txt" typed under the Markdown
  // filter is looked up as a .txt file.
  return ExportHighlightsToFile(book, FormatForFile(file), file);
}

}  // namespace tovin
