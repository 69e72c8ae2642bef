#pragma once

#include "core/FilePos.h"

class QFileDialog;
class QWidget;

namespace tovin {

class Book;
class BookState;

// The save dialog of "Export bookmarks...": text files or all files, default extension "txt",
// asking before it replaces a file.
void SetUpExportDialog(QFileDialog& dialog);

// The "Export bookmarks..." command: asks for the file, saves the open book's record with the
// top-of-page position, then exports. False when cancelled or when the export failed; the command
// shows no message either way.
bool RunExportBookmarks(QWidget* parent, BookState* openBook, const FilePos& top);

// "Export highlights...": asks for a Markdown, text or HTML file (the filter picked gives the
// default extension, the extension the form) and writes the book's highlights there.
bool RunExportHighlights(QWidget* parent, Book& book);

}  // namespace tovin
