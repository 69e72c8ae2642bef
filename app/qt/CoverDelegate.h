#pragma once

#include <QStyledItemDelegate>

namespace tovin {

// One cell of the library's grid: the cover centred at the top, under it the title on up to two
// lines and the first author on one, each cut with an ellipsis where it does not fit. Every cell
// has the same size, so that a grid of ten thousand books lays itself out at once.
class CoverDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  CoverDelegate(QSize cover, QSize cell, QObject* parent = nullptr)
      : QStyledItemDelegate(parent), cover_(cover), cell_(cell) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return cell_; }

  // Role of the first line (the title) and the second (the author) of the text under a cover.
  static constexpr int kTitleRole = Qt::UserRole + 1;
  static constexpr int kAuthorRole = Qt::UserRole + 2;

 private:
  QSize cover_;
  QSize cell_;
};

}  // namespace tovin
