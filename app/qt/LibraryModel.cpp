/*
 * Serves the controller's catalogue to the list and grid views as one table. No book data is kept
 * here: rowCount and data read the catalogue at each call, so a change to it has to be followed by
 * Reset, or by CoversMade where only covers are new. What is kept is pixmaps, in covers_ by path.
 * For a grid cell, data asks Cover, which answers from that cache, from the thumbnail file, or
 * with the placeholder while it requests the thumbnail. CoversMade later drops the cached entry
 * and has the cell painted again, which leads back to Cover.
 */
#include "app/qt/LibraryModel.h"

#include <QDateTime>
#include <QPainter>

#include "app/qt/CoverDelegate.h"
#include "platform/Utf.h"
#include "platform/qt/QtConvert.h"

namespace tovin {

namespace {

// Covers are boxed 2:3. The product comes first, as 2 / 3 alone is 0 in whole numbers: 160 * 2 / 3
// = 106.
constexpr int kCoverWidth = LibraryModel::kCoverHeight * 2 / 3;

// 100-ns units from 1601 to 1970.
constexpr std::uint64_t kUnixEpoch = 116444736000000000ull;

QString LastReadText(std::uint64_t stamp) {
  // Zero and anything up to 1970 give an empty cell; the unsigned subtraction below would wrap for
  // them. A stamp 600000000 units past the epoch is 60000 ms and shows as 1970-01-01 00:01.
  if (stamp <= kUnixEpoch) return {};
  // The stamp is local wall-clock time: shown as it was written.
  const qint64 ms = static_cast<qint64>((stamp - kUnixEpoch) / 10000);
  return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

QPixmap MakePlaceholder() {
  QPixmap pixmap(kCoverWidth, LibraryModel::kCoverHeight);
  pixmap.fill(QColor(0xE8, 0xE4, 0xDC));
  QPainter painter(&pixmap);
  painter.setPen(QColor(0xA0, 0x98, 0x88));
  // The pen draws one pixel past the given width and height, so 1 is taken off to keep the right
  // and bottom edges inside the pixmap.
  painter.drawRect(0, 0, kCoverWidth - 1, LibraryModel::kCoverHeight - 1);
  painter.drawLine(12, 40, kCoverWidth - 12, 40);
  painter.drawLine(12, 52, kCoverWidth - 24, 52);
  return pixmap;
}

}  // namespace

LibraryModel::LibraryModel(LibraryController& controller, QObject* parent)
    : QAbstractTableModel(parent), controller_(controller), placeholder_(MakePlaceholder()) {}

int LibraryModel::rowCount(const QModelIndex& parent) const {
  // A table's cells have no children, so a valid parent must give 0.
  return parent.isValid() ? 0 : static_cast<int>(controller_.Catalogue().Count());
}

int LibraryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant LibraryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // The names stand in the order of the Column enum, which indexes them; "Cover" belongs to Grid.
  static const char* const kNames[] = {"Title",    "Author",    "Series", "Format",
                                       "Progress", "Last read", "Cover"};
  return section >= 0 && section < ColumnCount ? QString::fromLatin1(kNames[section]) : QVariant();
}

QVariant LibraryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const LibraryBook& book = BookAt(index.row());
  if (role == Qt::DecorationRole && index.column() == Grid) return Cover(book);
  if (role == Qt::ToolTipRole) return ToQString(Displayable(book.path));
  const std::u16string title =
      book.readable ? ShownTitle(book) : ShownTitle(book) + u" (not readable)";
  // The delegate's roles are answered before the column is looked at, so they work in every
  // column.
  if (role == CoverDelegate::kTitleRole) return ToQString(Displayable(title));
  if (role == CoverDelegate::kAuthorRole)
    return ToQString(Displayable(book.metadata.authors.empty() ? u"" : book.metadata.authors[0]));
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case Title:
      return ToQString(Displayable(title));
    case Grid:
      return ToQString(Displayable(title + u" " + book.metadata.Authors()));
    case Author:
      return ToQString(Displayable(book.metadata.Authors()));
    case Series:
      return ToQString(Displayable(book.metadata.seriesNumber.empty()
                                       ? book.metadata.series
                                       : book.metadata.series + u" " + book.metadata.seriesNumber));
    case Format:
      return ToQString(FormatLabel(book.format));
    case Progress:
      return QStringLiteral("%1%").arg(ShownProgress(book));
    case LastRead:
      return LastReadText(book.lastRead);
  }
  return {};
}

QPixmap LibraryModel::Cover(const LibraryBook& book) const {
  const QString key = ToQString(book.path);
  if (auto found = covers_.constFind(key); found != covers_.constEnd()) return *found;
  ThumbnailCache& thumbnails = controller_.Thumbnails();
  switch (thumbnails.Look(book)) {
    case ThumbnailCache::State::Made: {
      // Loaded and scaled once per path. An image of 300 x 600 becomes 80 x 160, its height being
      // the tighter limit. A file that does not load is cached as the placeholder, so repaints do
      // not try it again.
      QPixmap cover(QString::fromStdString(thumbnails.FileOf(book).string()));
      if (!cover.isNull())
        cover =
            cover.scaled(kCoverWidth, kCoverHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      else
        cover = placeholder_;
      covers_.insert(key, cover);
      return cover;
    }
    case ThumbnailCache::State::NoCover:
      covers_.insert(key, placeholder_);
      return placeholder_;
    case ThumbnailCache::State::Missing:
      // Not cached, so that the next paint looks again and finds the cover once it is made.
      thumbnails.Request(book);
      break;
  }
  return placeholder_;
}

void LibraryModel::Reset() {
  // The catalogue has already changed by now, so nothing stands between the two calls. The views
  // lose their current index here.
  beginResetModel();
  endResetModel();
}

void LibraryModel::CoversMade(const std::vector<std::u16string>& paths) {
  for (const std::u16string& path : paths) {
    // Dropped even when the filter hides the book, so that it does not come back later with an old
    // picture.
    covers_.remove(ToQString(path));
    const int row = controller_.Catalogue().RowOf(path);
    if (row >= 0) emit dataChanged(index(row, Grid), index(row, Grid), {Qt::DecorationRole});
  }
}

}  // namespace tovin
