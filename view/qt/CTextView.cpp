#include "view/qt/CTextView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimerEvent>

#include "app/qt/StylesDialog.h"
#include "core/Document.h"
#include "platform/qt/QtConvert.h"
#include "resources/MenuTables.h"
#include "view/ViewController.h"

namespace tovin {

CTextView::CTextView(QWidget* parent) : QWidget(parent) {
  // Every paint covers its whole area, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
  controller_ = std::make_unique<ViewController>(*this);
  controller_->InitAfterAttach({0, 0, width(), height()});
}

CTextView::~CTextView() {
  // The controller saves the position and kills its timers through this window.
  controller_.reset();
}

void CTextView::SetDocument(std::unique_ptr<Document> document) {
  controller_->SetDocument(std::move(document));
}

bool CTextView::OnCommand(unsigned id) {
  if (id == command::kStyles) {
    controller_->EditStyles([this](std::vector<ElementStyle>& copy) { return RunStylesDialog(copy, this); });
    return true;
  }
  return controller_->OnCommand(id);
}

bool CTextView::OnUpdateCommand(unsigned id, CommandState& state) {
  return controller_->OnUpdateCommand(id, state);
}

void CTextView::Invalidate(const Rect& window) { update(ToQRect(window)); }

void CTextView::PaintNow(const Rect& window, const std::function<void(DrawingSurface&)>& paint) {
  // Qt paints a widget only in its paint event: run the painting there, at once.
  directPaint_ = &paint;
  repaint(ToQRect(window));
  directPaint_ = nullptr;
}

void CTextView::StartTimer(int id, int milliseconds) {
  if (id <= 0 || id >= static_cast<int>(timers_.size())) return;
  timers_[static_cast<std::size_t>(id)].start(milliseconds, this);
}

void CTextView::KillTimer(int id) {
  if (id <= 0 || id >= static_cast<int>(timers_.size())) return;
  timers_[static_cast<std::size_t>(id)].stop();
}

void CTextView::SetTitle(std::u16string_view title) { window()->setWindowTitle(ToQString(title)); }

void CTextView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  QtDrawingSurface surface(painter);
  if (directPaint_) {
    (*directPaint_)(surface);
    return;
  }
  const QRect r = event->rect();
  controller_->Paint(surface, {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
}

void CTextView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  controller_->Resize(event->size().width(), event->size().height());
}

void CTextView::timerEvent(QTimerEvent* event) {
  for (std::size_t id = 1; id < timers_.size(); ++id)
    if (timers_[id].timerId() == event->timerId()) {
      controller_->OnTimer(static_cast<int>(id));
      return;
    }
  QWidget::timerEvent(event);
}

}  // namespace tovin
