/*
 * Runs the context menu as a child widget inside a nested event loop, so the caller blocks until a
 * command or 0 comes back. Mouse and key events go to the menu object, and its outcome passes
 * through Apply, which repaints and, at the end, stores the command and leaves the loop. The
 * running flag brackets the loop, so losing the mouse or focus counts as an ending only while it
 * is set.
 */
#include "view/qt/ContextMenuWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "layout/DrawContext.h"
#include "layout/FontCache.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/QtDrawingSurface.h"
#include "platform/qt/QtVirtualKey.h"
#include "view/qt/ContextMenuAccessible.h"

namespace tovin {

namespace {

Colour FromQColor(const QColor& c) {
  // Red goes in the lowest byte and alpha is dropped: red 0x12, green 0x34, blue 0x56 gives
  // 0x563412.
  return static_cast<Colour>(c.red()) | static_cast<Colour>(c.green()) << 8 |
         static_cast<Colour>(c.blue()) << 16;
}

Point PointOf(const QMouseEvent& event) {
  const QPoint p = event.position().toPoint();
  return {p.x(), p.y()};
}

}  // namespace

ContextMenuWidget::ContextMenuWidget(ContextMenuWindow& menu, FontCache& cache, QWidget* view)
    : QWidget(view), menu_(menu), cache_(cache) {
  ContextMenuAccessible::Install();
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt sends moves only while a button is held, and hovering would not be
  // noticed.
  setMouseTracking(true);
  const QPalette palette = QApplication::palette("QMenu");
  colours_.text = FromQColor(palette.color(QPalette::WindowText));
  colours_.background = FromQColor(palette.color(QPalette::Window));
  colours_.highlightText = FromQColor(palette.color(QPalette::HighlightedText));
  colours_.highlight = FromQColor(palette.color(QPalette::Highlight));
}

unsigned ContextMenuWidget::Run(const QRect& rect) {
  // The loop can run arbitrary events, so the widget that had the focus may be gone by the time it
  // is restored.
  QPointer<QWidget> focused = QApplication::focusWidget();
  setGeometry(rect);
  show();
  raise();
  grabMouse();
  setFocus(Qt::PopupFocusReason);
  ContextMenuAccessible::Opened(this);
  running_ = true;
  loop_.exec();
  // Cleared before hiding and releasing the mouse, since both can send the loss events that
  // otherwise call OnLost.
  running_ = false;
  ContextMenuAccessible::Closed(this);
  hide();
  releaseMouse();
  if (focused) focused->setFocus();
  return result_;
}

void ContextMenuWidget::Apply(const ContextMenuWindow::Outcome& outcome) {
  if (outcome.repaint) {
    update();
    ContextMenuAccessible::HoverMoved(this);
  }
  // Only the first ending counts; a later outcome cannot replace the stored command.
  if (!outcome.ended || !running_) return;
  result_ = outcome.command;
  running_ = false;
  loop_.exit();
}

bool ContextMenuWidget::event(QEvent* event) {
  // Losing the mouse grab while running ends the menu, as it could no longer see clicks outside
  // itself.
  if (event->type() == QEvent::UngrabMouse && running_) Apply(menu_.OnLost());
  return QWidget::event(event);
}

void ContextMenuWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QtDrawingSurface surface(painter);
  DrawContext dc(surface, cache_);
  menu_.Paint(dc, colours_);
  dc.Close();
}

void ContextMenuWidget::mouseMoveEvent(QMouseEvent* event) {
  Apply(menu_.OnMouseMove(PointOf(*event)));
}

void ContextMenuWidget::mousePressEvent(QMouseEvent* event) {
  Apply(menu_.OnButtonDown(PointOf(*event)));
}

void ContextMenuWidget::mouseReleaseEvent(QMouseEvent* event) {
  Apply(menu_.OnButtonUp(PointOf(*event)));
}

void ContextMenuWidget::keyPressEvent(QKeyEvent* event) {
  // The base handler is not called, so the key stays accepted and does not travel on to the view.
  Apply(menu_.OnKey(VirtualKeyFromQt(*event)));
}

void ContextMenuWidget::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  if (running_) Apply(menu_.OnLost());
}

unsigned RunContextMenu(ContextMenuWindow& menu, const Rect& window, QWidget* view) {
  ContextMenuWidget widget(menu, FontCache::Instance(), view);
  return widget.Run(ToQRect(window));
}

}  // namespace tovin
