/*
 * Joins a filter box, a sort box and two views over one LibraryModel to the LibraryController. The
 * controls change the catalogue and then call Rebuild, which resets the model and renews the
 * status line. Results of the controller's scans and cover making are not announced to the window:
 * poll_ fetches them through Poll, so whatever starts a scan must also start that timer. A change
 * in a watched folder runs through changed_ to a rescan, and the end of each scan renews the set
 * of watched folders.
 */
#include "app/qt/LibraryWindow.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/qt/CoverDelegate.h"
#include "app/qt/LibraryModel.h"
#include "platform/qt/QtConvert.h"

namespace tovin {

namespace {

constexpr int kPollMs = 100;
constexpr int kRescanDelayMs = 1000;
constexpr int kCellWidth = 150;
constexpr int kCellHeight = LibraryModel::kCoverHeight + 64;
constexpr int kCellSpacing = 6;

}  // namespace

// The controller is held by reference and has to outlive the window. The model and the widgets are
// children of the window, which deletes them.
LibraryWindow::LibraryWindow(LibraryController& controller,
                             std::function<bool(const std::u16string&)> open, QWidget* parent)
    : QWidget(parent, Qt::Window),
      controller_(controller),
      open_(std::move(open)),
      model_(new LibraryModel(controller, this)),
      filter_(new QLineEdit(this)),
      sort_(new QComboBox(this)),
      status_(new QLabel(this)),
      views_(new QStackedWidget(this)),
      grid_(new QListView(this)),
      list_(new QTreeView(this)) {
  setWindowTitle(QStringLiteral("Library"));
  resize(900, 640);
  filter_->setPlaceholderText(QStringLiteral("Filter by title, author, series or file name"));
  filter_->setClearButtonEnabled(true);
  // The order must match LibrarySort, as the index is cast to it below. The items go in before the
  // signal is connected, so filling the box does not sort or rebuild anything.
  sort_->addItems({QStringLiteral("Last read"), QStringLiteral("Title"), QStringLiteral("Author"),
                   QStringLiteral("Series")});
  auto* gridButton = new QPushButton(QStringLiteral("Grid"), this);
  auto* listButton = new QPushButton(QStringLiteral("List"), this);
  auto* addButton = new QPushButton(QStringLiteral("Add folder..."), this);
  auto* bar = new QHBoxLayout;
  bar->addWidget(filter_, 1);
  bar->addWidget(sort_);
  bar->addWidget(gridButton);
  bar->addWidget(listButton);
  bar->addWidget(addButton);

  grid_->setModel(model_);
  grid_->setModelColumn(LibraryModel::Grid);
  grid_->setViewMode(QListView::IconMode);
  grid_->setResizeMode(QListView::Adjust);
  grid_->setMovement(QListView::Static);
  grid_->setUniformItemSizes(true);
  grid_->setSpacing(kCellSpacing);
  // The numbers work out to 138 x 160 for the cover inside a cell of 150 x 224. The cells must all
  // be the same size, since uniform item sizes are switched on above.
  grid_->setItemDelegate(
      new CoverDelegate(QSize(kCellWidth - 2 * kCellSpacing, LibraryModel::kCoverHeight),
                        QSize(kCellWidth, kCellHeight), grid_));
  // Both views share the model, but each has its own current index; SetGrid carries it from one to
  // the other.
  list_->setModel(model_);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setAllColumnsShowFocus(true);
  // The cover column exists for the grid alone.
  list_->setColumnHidden(LibraryModel::Grid, true);
  list_->header()->setSectionResizeMode(LibraryModel::Title, QHeaderView::Stretch);
  list_->header()->setStretchLastSection(false);
  // Fixed widths: measuring ten thousand rows would keep the window from showing at once.
  for (auto [column, width] : {std::pair{LibraryModel::Author, 180},
                               {LibraryModel::Series, 140},
                               {LibraryModel::Format, 60},
                               {LibraryModel::Progress, 70},
                               {LibraryModel::LastRead, 130}})
    list_->header()->resizeSection(column, width);
  views_->addWidget(grid_);
  views_->addWidget(list_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(views_, 1);
  layout->addWidget(status_);

  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(grid_), static_cast<QAbstractItemView*>(list_)}) {
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QAbstractItemView::activated, this, [this] { OpenCurrent(); });
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](QPoint at) {
      // A click on empty space gets no menu.
      if (!view->indexAt(at).isValid()) return;
      // Both actions work on the current book, so the one under the pointer is made current first.
      view->setCurrentIndex(view->indexAt(at));
      QMenu menu;
      menu.addAction(QStringLiteral("Open"), this, [this] { OpenCurrent(); });
      menu.addAction(QStringLiteral("Remove from library"), this, [this] { RemoveCurrent(); });
      menu.exec(view->viewport()->mapToGlobal(at));
    });
  }
  connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
    controller_.Catalogue().SetFilter(FromQString(text));
    Rebuild();
  });
  // Enter in the filter box opens a book straight away: with none current, OpenCurrent takes the
  // first match.
  connect(filter_, &QLineEdit::returnPressed, this, [this] { OpenCurrent(); });
  connect(sort_, &QComboBox::currentIndexChanged, this, [this](int index) {
    controller_.Catalogue().SetSort(static_cast<LibrarySort>(index));
    Rebuild();
  });
  connect(gridButton, &QPushButton::clicked, this, [this] { SetGrid(true); });
  connect(listButton, &QPushButton::clicked, this, [this] { SetGrid(false); });
  connect(addButton, &QPushButton::clicked, this, [this] { AddFolder(); });
  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });
  changed_.setSingleShot(true);
  changed_.setInterval(kRescanDelayMs);
  // Starting a running timer begins its wait anew, so the rescan comes one second after the last
  // change: changes at 0, 300 and 900 ms give a single rescan at 1900 ms.
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { changed_.start(); });
  connect(&changed_, &QTimer::timeout, this, [this] {
    controller_.Rescan();
    // Poll may have stopped the timer while the window was hidden; without it the results of this
    // rescan would not be fetched.
    poll_.start();
  });
}

LibraryWindow::~LibraryWindow() = default;

void LibraryWindow::RefreshHidden() {
  controller_.Refresh();
  Rebuild();
  // Started for a hidden window too; Poll stops it when the scan is over.
  poll_.start();
}

void LibraryWindow::Present() {
  // Done before show, so that the first paint already has the refreshed library.
  RefreshHidden();
  show();
  raise();
  activateWindow();
  filter_->setFocus();
}

QAbstractItemView& LibraryWindow::CurrentView() const {
  return views_->currentWidget() == grid_ ? static_cast<QAbstractItemView&>(*grid_) : *list_;
}

void LibraryWindow::SetGrid(bool grid) {
  // Read before the switch, because CurrentPath asks whichever view is on top. A book current in
  // the grid is then current in the list as well.
  const std::u16string current = CurrentPath();
  views_->setCurrentWidget(grid ? static_cast<QWidget*>(grid_) : list_);
  SelectPath(current);
}

std::u16string LibraryWindow::CurrentPath() const {
  const QModelIndex index = CurrentView().currentIndex();
  return index.isValid() ? model_->BookAt(index.row()).path : std::u16string();
}

void LibraryWindow::SelectPath(const std::u16string& path) {
  const int row = path.empty() ? -1 : controller_.Catalogue().RowOf(path);
  // An empty path, or a book the filter leaves out, changes nothing in the view.
  if (row < 0) return;
  // The grid displays only its own column and the list hides that one, so the index has to lie in
  // a column the view shows.
  const int column = views_->currentWidget() == grid_ ? LibraryModel::Grid : LibraryModel::Title;
  CurrentView().setCurrentIndex(model_->index(row, column));
}

void LibraryWindow::Rebuild() {
  const std::u16string current = CurrentPath();
  model_->Reset();
  SelectPath(current);
  ShowStatus();
}

void LibraryWindow::ShowStatus() {
  const LibraryCatalogue& catalogue = controller_.Catalogue();
  // With a filter that keeps 3 of 40 books this reads "3 of 40 books", without one "40 books".
  QString text =
      catalogue.Count() == catalogue.Total()
          ? QStringLiteral("%1 books").arg(catalogue.Total())
          : QStringLiteral("%1 of %2 books").arg(catalogue.Count()).arg(catalogue.Total());
  if (controller_.Scanning())
    text +=
        QStringLiteral(" \u2014 reading the folders, %1 files looked at").arg(controller_.Seen());
  status_->setText(text);
}

void LibraryWindow::Poll() {
  LibraryController::Changes changes = controller_.Poll();
  // The reset comes before CoversMade below, so that the rows it reports as changed are those the
  // views now know.
  if (changes.books > 0 || changes.scanEnded) Rebuild();
  // The folders to watch are taken from the walk, so they are renewed when it has ended.
  if (changes.scanEnded) Watch();
  if (!changes.covers.empty()) model_->CoversMade(changes.covers);
  // Keeps the file count moving between rebuilds. The end of the scan goes through Rebuild, which
  // takes the scanning text away.
  if (controller_.Scanning()) ShowStatus();
  // A visible window goes on polling after the scan, since painting it can request covers at any
  // moment. A hidden one needs the timer only until the scan ends.
  if (!isVisible() && !controller_.Scanning()) poll_.stop();
}

void LibraryWindow::Watch() {
  // The watcher warns when it is given an empty list, hence the check here and the one before
  // addPaths.
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  QStringList folders;
  // A watched directory does not report changes inside its subfolders, so each folder walked is
  // added by itself.
  for (const std::u16string& folder : controller_.Walked()) folders << ToQString(folder);
  if (!folders.isEmpty()) watcher_.addPaths(folders);
}

void LibraryWindow::OpenCurrent() {
  QModelIndex index = CurrentView().currentIndex();
  // Only the row matters here, so column 0 serves for both views.
  if (!index.isValid() && model_->rowCount() > 0) index = model_->index(0, 0);
  if (!index.isValid()) return;
  const std::u16string path = model_->BookAt(index.row()).path;
  // When the book does not open, the window stays up with its selection, and another can be
  // picked.
  if (!open_(path)) return;
  hide();
  // The page takes the keys from now on.
  if (QWidget* frame = parentWidget()) {
    frame->raise();
    frame->activateWindow();
  }
}

void LibraryWindow::RemoveCurrent() {
  const std::u16string path = CurrentPath();
  if (path.empty()) return;
  // Taken before the removal, so that a neighbour can become current afterwards. Of five books,
  // removing row 1 selects the new row 1, the book that followed; removing row 4 selects min(4, 3)
  // = 3, the new last one.
  const int row = CurrentView().currentIndex().row();
  controller_.Remove(path);
  model_->Reset();
  if (model_->rowCount() > 0) {
    const int next = std::min(row, model_->rowCount() - 1);
    const int column = views_->currentWidget() == grid_ ? LibraryModel::Grid : LibraryModel::Title;
    CurrentView().setCurrentIndex(model_->index(next, column));
  }
  ShowStatus();
}

void LibraryWindow::AddFolder() {
  const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Add folder"));
  // The name is empty when the dialog was cancelled.
  if (folder.isEmpty()) return;
  controller_.AddFolder(FromQString(folder));
  // The new folder's books arrive through Poll, so no rebuild is needed at this point.
  poll_.start();
  ShowStatus();
}

void LibraryWindow::keyPressEvent(QKeyEvent* event) {
  // Only keys the focused child has not accepted arrive here: Delete typed in the filter box edits
  // its text and removes no book.
  if (event->key() == Qt::Key_Delete) return RemoveCurrent();
  if (event->key() == Qt::Key_Escape) return hide();
  // Down leads from the filter box into the books. A book that is already current stays so,
  // otherwise the first one is chosen.
  if (event->key() == Qt::Key_Down && filter_->hasFocus()) {
    CurrentView().setFocus();
    if (!CurrentView().currentIndex().isValid() && model_->rowCount() > 0)
      SelectPath(model_->BookAt(0).path);
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace tovin
