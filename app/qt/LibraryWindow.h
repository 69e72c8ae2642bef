#pragma once

#include <QFileSystemWatcher>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "app/LibraryController.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QTreeView;
class QAbstractItemView;

namespace tovin {

class LibraryModel;

// The "Library" window: the books as a grid of covers or as a list, sorted by last read, title,
// author or series, narrowed as one types into the filter; Enter or a double click opens the
// book where it was left, Delete (or the context menu) removes it from the library, "Add
// folder..." adds a folder whose books come in while it is read.
class LibraryWindow : public QWidget {
  Q_OBJECT

 public:
  // open: opens a book in the reader; true when it opened.
  LibraryWindow(LibraryController& controller, std::function<bool(const std::u16string& path)> open,
                QWidget* parent = nullptr);
  ~LibraryWindow() override;

  // Shows the window with the library read afresh and its folders scanned again.
  void Present();
  // The same without showing it: at start, so that the books changed meanwhile come in.
  void RefreshHidden();
  // Opens the current book (the first shown when none is current).
  void OpenCurrent();
  void RemoveCurrent();
  void SetGrid(bool grid);
  QLineEdit& FilterBox() { return *filter_; }
  LibraryModel& Model() { return *model_; }
  QAbstractItemView& CurrentView() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Poll();
  void Watch();
  void Rebuild();
  void ShowStatus();
  void AddFolder();
  std::u16string CurrentPath() const;
  void SelectPath(const std::u16string& path);

  LibraryController& controller_;
  std::function<bool(const std::u16string&)> open_;
  LibraryModel* model_;
  QLineEdit* filter_;
  QComboBox* sort_;
  QLabel* status_;
  QStackedWidget* views_;
  QListView* grid_;
  QTreeView* list_;
  QTimer poll_;
  QFileSystemWatcher watcher_;  // the library's folders, scanned again when they change
  QTimer changed_;              // a burst of changes is one rescan
};

}  // namespace tovin
