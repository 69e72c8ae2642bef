#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>

#include "app/LibraryController.h"

namespace tovin {

// The rows of the Library window: the catalogue's books as a list (title, author, series, format,
// progress, last read) and, in the column the grid shows, their covers with title and author
// under them. A cover not made yet shows a placeholder and is asked for; it shows once made.
class LibraryModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { Title, Author, Series, Format, Progress, LastRead, Grid, ColumnCount };
  // The height covers are drawn at in the grid.
  static constexpr int kCoverHeight = 160;

  explicit LibraryModel(LibraryController& controller, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The catalogue changed as a whole (filter, sort, books in or out).
  void Reset();
  // These books' covers were made.
  void CoversMade(const std::vector<std::u16string>& paths);
  const LibraryBook& BookAt(int row) const { return controller_.Catalogue().At(row); }

 private:
  QPixmap Cover(const LibraryBook& book) const;

  LibraryController& controller_;
  mutable QHash<QString, QPixmap> covers_;
  QPixmap placeholder_;
};

}  // namespace tovin
