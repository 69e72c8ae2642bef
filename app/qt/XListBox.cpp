/*
 * Joins a list model to a scrolling widget: input handlers pass keys, wheel and clicks to the
 * model, then bring the scroll bar, the pixels and the accessibility side into line with it. The
 * model owns the scroll position and the bar is a copy of it. Handlers that may scroll note the
 * old position before calling the model, because the distance to shift the pixels can't be found
 * afterwards. Changes that move rows repaint the whole viewport and raise a counter; smaller ones
 * repaint single rows.
 */
#include "app/qt/XListBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QScrollBar>
#include <QWheelEvent>
#include <utility>

#include "app/qt/ListBoxAccessible.h"

namespace tovin {

namespace {

constexpr int kGlyphWidth = 13;

// Plus and minus act on the tree only from the keypad, while Left and Right always do. A key
// without a meaning here gives nullopt, which sends the event on to the base class.
std::optional<ListBoxModel::Key> KeyOf(const QKeyEvent& event) {
  const bool keypad = event.modifiers() & Qt::KeypadModifier;
  switch (event.key()) {
    case Qt::Key_Up:
      return ListBoxModel::Key::Up;
    case Qt::Key_Down:
      return ListBoxModel::Key::Down;
    case Qt::Key_PageUp:
      return ListBoxModel::Key::PageUp;
    case Qt::Key_PageDown:
      return ListBoxModel::Key::PageDown;
    case Qt::Key_Home:
      return ListBoxModel::Key::Home;
    case Qt::Key_End:
      return ListBoxModel::Key::End;
    case Qt::Key_Left:
      return ListBoxModel::Key::Collapse;
    case Qt::Key_Right:
      return ListBoxModel::Key::Expand;
    case Qt::Key_Minus:
      if (keypad) return ListBoxModel::Key::Collapse;
      break;
    case Qt::Key_Plus:
      if (keypad) return ListBoxModel::Key::Expand;
      break;
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace

XListBox::XListBox(QWidget* parent)
    : QAbstractScrollArea(parent), painter_(measuring_), glyphs_(ExpandGlyphs(), kGlyphWidth) {
  ListBoxAccessible::Install();
  setFocusPolicy(Qt::StrongFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Qt no longer clears the background before a paint, so painting has to cover the whole exposed
  // area, the part below the last row included.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setCursor(Qt::ArrowCursor);
  // Row positions are worked out by the model, which has no font of its own, so it gets the line
  // height from the painter.
  model_.SetLineHeight(painter_.LineHeight());
}

XListBox::~XListBox() = default;

void XListBox::SetTextCallback(ListBoxModel::TextCallback callback) {
  model_.SetTextCallback(std::move(callback));
}

void XListBox::SetImageList(StripImages* images) {
  images_ = images;
  viewport()->update();
}

// Only the model is told: no repaint, scroll bar update or row count here. Rebuild() does all
// three after a batch of items.
bool XListBox::AddItem(std::optional<std::u16string_view> text,
                       std::optional<std::u16string_view> text2, int image, int level, int data) {
  return model_.AddItem(text, text2, image, level, data);
}

void XListBox::Clear() {
  model_.Clear();
  RowsChanged();
  UpdateScrollBar();
  viewport()->update();
}

// Counts the change but does not repaint or touch the scroll bar.
void XListBox::Sort() {
  model_.Sort();
  RowsChanged();
}

void XListBox::Rebuild() {
  model_.Rebuild();
  RowsChanged();
  UpdateScrollBar();
  viewport()->update();
}

void XListBox::CollapseToLevel(int n) {
  model_.CollapseToLevel(n);
  RowsChanged();
  UpdateScrollBar();
  viewport()->update();
}

void XListBox::RowsChanged() { ++rowChanges_; }

void XListBox::SetCurrentItem(int index) {
  const int old = model_.CurrentItem();
  // Selecting an item inside a collapsed branch opens its ancestors, which shows as a different
  // number of visible rows. Only then is a full repaint needed; otherwise the old and new rows are
  // enough.
  const int rows = model_.VisibleCount();
  if (!model_.SetCurrentItem(index)) return;
  ListBoxAccessible::CurrentChanged(this);
  if (model_.VisibleCount() != rows) {
    // Ancestors were expanded: the rows below moved.
    RowsChanged();
    UpdateScrollBar();
    viewport()->update();
    return;
  }
  RepaintItem(old);
  RepaintItem(index);
}

void XListBox::EnsureVisible(int index, bool centre) {
  const int oldScroll = model_.Scroll();
  const int rows = model_.VisibleCount();
  model_.EnsureVisible(index, centre);
  ListBoxModel::Change change;
  change.all = model_.VisibleCount() != rows;
  Show(change, oldScroll);
}

void XListBox::SetItemText(int index, std::u16string_view text) {
  model_.SetItemText(index, text);
  RepaintItem(index);
}

void XListBox::DeleteItem(int index) {
  const int oldScroll = model_.Scroll();
  model_.DeleteItem(index);
  ListBoxModel::Change change;
  change.all = true;
  Show(change, oldScroll);
}

void XListBox::UpdateScrollBar() {
  // Setting the range or value can call scrollContentsBy() at once, and the flag keeps that from
  // feeding a half-updated bar back into the model.
  syncing_ = true;
  QScrollBar* bar = verticalScrollBar();
  const int page = model_.ScrollPage();
  // The range goes in before the value because setValue() clamps to it: with an old range of 0 to
  // 100, a position of 300 would end up as 100. An empty range hides the bar.
  bar->setRange(0, model_.ScrollRange() == 0 ? 0 : model_.MaxScroll());
  bar->setPageStep(page);
  bar->setSingleStep(model_.RowHeight());
  bar->setValue(model_.Scroll());
  syncing_ = false;
}

void XListBox::Show(const ListBoxModel::Change& change, int oldScroll) {
  UpdateScrollBar();
  if (change.all) RowsChanged();
  ListBoxAccessible::CurrentChanged(this);
  if (change.all) {
    viewport()->update();
    return;
  }
  // The pixels are shifted first because RepaintItem() takes its row tops from the new scroll
  // position.
  ScrollView(oldScroll);
  RepaintItem(change.oldItem);
  RepaintItem(change.newItem);
}

void XListBox::ScrollView(int oldScroll) {
  // Going from 100 to 130 gives 100 - 130 = -30: the picture moves up 30 pixels and Qt repaints
  // the strip uncovered at the bottom.
  if (model_.Scroll() != oldScroll) viewport()->scroll(0, oldScroll - model_.Scroll());
}

void XListBox::RepaintItem(int index) {
  // No item, or one without a visible row, leaves nothing to repaint.
  const int row = index < 0 ? -1 : model_.VisibleRowOf(index);
  if (row < 0) return;
  viewport()->update(0, model_.RowTop(row), viewport()->width(), model_.RowHeight());
}

void XListBox::scrollContentsBy(int, int) {
  if (syncing_) return;
  const int oldScroll = model_.Scroll();
  // The deltas Qt passes are ignored and the bar's absolute value is used, so the model decides
  // the final position and the shift is measured from it.
  model_.ScrollBy(ListBoxModel::ScrollAction::Track, verticalScrollBar()->value());
  ScrollView(oldScroll);
}

void XListBox::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The focus frame is drawn only while the list has focus, so this row looks different on gaining
  // and losing it.
  RepaintItem(model_.CurrentItem());
  ListBoxAccessible::CurrentChanged(this, true);
}

void XListBox::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  RepaintItem(model_.CurrentItem());
}

void XListBox::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  QtDrawingSurface surface(painter);
  // Once a tree has been painted the glyphs stay loaded, and mousePressEvent() reads the same flag
  // to size the clickable column.
  if (model_.TreeFlag()) glyphsLoaded_ = true;
  // The strips borrow a painter that lives only for this call, so both are set back to null below.
  glyphs_.SetPainter(&painter);
  if (images_) images_->SetPainter(&painter);
  const QRect r = event->rect();
  // The right and bottom edges are exclusive, unlike QRect::right(): left 10 and width 5 give 15,
  // not 14.
  painter_.Paint(surface, model_, {0, 0, viewport()->width(), viewport()->height()},
                 {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}, images_,
                 glyphsLoaded_ ? &glyphs_ : nullptr);
  glyphs_.SetPainter(nullptr);
  if (images_) images_->SetPainter(nullptr);
  // The current row is always coloured; the focus frame tells whether keys come here.
  const int row = model_.VisibleRowOf(model_.CurrentItem());
  if (hasFocus() && row >= 0) {
    // Dotted in the current row's text colour, as the row's own colours are fixed.
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // An outline one pixel wide reaches x + width, so in a viewport 200 wide the sides fall at 1
    // and 198, one pixel inside each edge.
    painter.drawRect(
        QRect(1, model_.RowTop(row) + 1, viewport()->width() - 3, model_.RowHeight() - 3));
  }
}

void XListBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  model_.SetClientHeight(viewport()->height());
  // The present position is set again under the new height before the bar copies it.
  model_.ScrollTo(model_.Scroll());
  UpdateScrollBar();
}

void XListBox::keyPressEvent(QKeyEvent* event) {
  // The menu key, or Shift+F10, is a right press on the current row.
  const bool menuKey = event->key() == Qt::Key_Menu ||
                       (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
  const int row = model_.VisibleRowOf(model_.CurrentItem());
  if (menuKey && model_.CurrentItem() >= 0 && row >= 0) {
    // The point is the row's middle, half a row in from the left: a row 40 high with its top at 80
    // gives (20, 100).
    emit RightPressed(QPoint(model_.RowHeight() / 2, model_.RowTop(row) + model_.RowHeight() / 2));
    event->accept();
    return;
  }
  const std::optional<ListBoxModel::Key> key = KeyOf(*event);
  if (!key) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  const int oldScroll = model_.Scroll();
  Show(model_.OnKey(*key), oldScroll);
  event->accept();
}

void XListBox::wheelEvent(QWheelEvent* event) {
  const int oldScroll = model_.Scroll();
  if (model_.Wheel(event->angleDelta().y(), QApplication::wheelScrollLines())) {
    UpdateScrollBar();
    ScrollView(oldScroll);
  }
  // Accepted even when the list did not move, so a wheel turn at its end does not scroll a parent.
  event->accept();
}

void XListBox::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    leftPressed_ = true;
    const int oldScroll = model_.Scroll();
    // Before any tree has been painted the glyph column counts as 0 wide.
    Show(model_.Press(p.x(), p.y(), glyphsLoaded_ ? kGlyphWidth : 0), oldScroll);
  } else if (event->button() == Qt::RightButton) {
    const int row = model_.HitTest(p.y());
    if (row < 0) return;
    // The row becomes current before the signal goes out, so a listener can act on the current
    // item.
    SetCurrentItem(model_.VisibleItem(row));
    emit RightPressed(p);
  }
}

void XListBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The release that ends a double click follows no press of its own: the first click of the
  // pair has already been told.
  const bool pressed = std::exchange(leftPressed_, false);
  // The flag is already cleared, even if the release falls below the last row and tells nobody.
  const QPoint p = event->position().toPoint();
  if (pressed && model_.HitTest(p.y()) >= 0 && model_.CurrentItem() >= 0) emit LeftReleased(p);
}

// The second press of a pair arrives here and leaves leftPressed_ unset, which keeps its release
// silent.
void XListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton && model_.HitTest(p.y()) >= 0) emit DoubleClicked(p);
}

}  // namespace tovin
