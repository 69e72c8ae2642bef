/*
 * Paints one book cell from the model's cover, title and author. The layout runs downwards: a
 * cover box of fixed height, then the title, then the author directly below the title lines
 * actually used. The text helper returns the height it took, and that moves the next text down.
 */
#include "app/qt/CoverDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

namespace tovin {

namespace {

constexpr int kGap = 4;
constexpr int kTitleLines = 2;

// Draws the text in up to lines lines of the width from top, the last cut with an ellipsis;
// answers the height used.
int DrawLines(QPainter& painter, const QString& text, const QFont& font, const QRect& box,
              int lines) {
  const QFontMetrics metrics(font);
  QTextLayout layout(text, font);
  layout.beginLayout();
  int y = box.top();
  for (int k = 0; k < lines; ++k) {
    QTextLine line = layout.createLine();
    // A short title stops here, so it takes one line's height and the author moves up.
    if (!line.isValid()) break;
    // Setting the width is what breaks the line; its length is not known before.
    line.setLineWidth(box.width());
    const bool last = k + 1 == lines;
    // The last line takes the whole rest of the text, not just what fits, so that eliding has
    // something to cut and shows the ellipsis.
    QString piece = text.mid(line.textStart(), last ? -1 : line.textLength()).trimmed();
    piece = metrics.elidedText(piece, Qt::ElideRight, box.width());
    painter.setFont(font);
    painter.drawText(QRect(box.left(), y, box.width(), metrics.height()), Qt::AlignHCenter, piece);
    y += metrics.height();
  }
  layout.endLayout();
  return y - box.top();
}

}  // namespace

void CoverDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
  painter->save();
  const QRect cell = option.rect;
  const bool selected = option.state & QStyle::State_Selected;
  if (selected) painter->fillRect(cell, option.palette.highlight());
  const QPixmap cover = index.data(Qt::DecorationRole).value<QPixmap>();
  if (!cover.isNull()) {
    const QSize size = cover.size().scaled(cover_, Qt::KeepAspectRatio);
    // Centred across and resting on the bottom of the cover box. In a box of 100 by 150, a square
    // cover becomes 100 by 100 and starts 50 pixels lower, so covers of different shapes share a
    // base line.
    const QRect place(cell.left() + (cell.width() - size.width()) / 2,
                      cell.top() + kGap + cover_.height() - size.height(), size.width(),
                      size.height());
    painter->drawPixmap(place, cover);
  }
  painter->setPen(selected ? option.palette.highlightedText().color()
                           : option.palette.text().color());
  QRect text(cell.left() + kGap, cell.top() + 2 * kGap + cover_.height(), cell.width() - 2 * kGap,
             cell.bottom() - cell.top() - cover_.height() - 2 * kGap);
  QFont bold = option.font;
  bold.setBold(true);
  text.setTop(text.top() +
              DrawLines(*painter, index.data(kTitleRole).toString(), bold, text, kTitleLines));
  DrawLines(*painter, index.data(kAuthorRole).toString(), option.font, text, 1);
  if (option.state & QStyle::State_HasFocus) {
    painter->setPen(option.palette.highlight().color());
    // drawRect reaches one pixel past the given width and height; the adjustment keeps the frame
    // inside the cell.
    painter->drawRect(cell.adjusted(0, 0, -1, -1));
  }
  painter->restore();
}

}  // namespace tovin
