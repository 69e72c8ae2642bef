#include "view/qt/CTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimerEvent>
#include <QWheelEvent>
#include <chrono>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtVirtualKey.h"
#include "records/Book.h"
#include "resources/CommandIds.h"
#include "view/CommandQueue.h"
#include "view/ViewController.h"
#include "view/qt/AddBookmarkDialog.h"
#include "view/qt/BindingsDialog.h"
#include "view/qt/ContextMenuWidget.h"
#include "view/qt/ExportBookmarksFlow.h"
#include "view/qt/FindDialog.h"
#include "view/qt/HotKeys.h"
#include "view/qt/PageAccessible.h"
#include "view/qt/StylesDialog.h"

namespace tovin {

namespace {

// Milliseconds since system start, as key-down times are kept.
std::uint64_t NowMs() {
  using namespace std::chrono;
  // The steady clock never runs backwards, so the time between two key-downs stays right when the
  // wall clock is changed.
  return static_cast<std::uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

Point PointOf(const QMouseEvent& event) {
  const QPoint p = event.position().toPoint();
  return {p.x(), p.y()};
}

}  // namespace

CTextView::CTextView(QWidget* parent)
    : QWidget(parent),
      inhibitor_(QStringLiteral("The text advances by itself")),
      readingInhibitor_(QStringLiteral("The book is read aloud")) {
  // Every paint covers its whole area, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
  PageAccessible::Install();
  controller_ = std::make_unique<ViewController>(*this);
  controller_->SetIdleInhibitor(&inhibitor_);
  controller_->SetReadingInhibitor(&readingInhibitor_);
  controller_->InitAfterAttach({0, 0, width(), height()});
  SetHotKeyWindow(this);
}

CTextView::~CTextView() {
  // Another view may have become the hot-key window since, and its registration must survive this
  // one's end.
  if (HotKeyWindow() == this) SetHotKeyWindow(nullptr);
  // The controller saves the position and kills its timers through this window.
  controller_.reset();
}

void CTextView::SetDocument(std::unique_ptr<Book> document) {
  controller_->SetDocument(std::move(document));
}

bool CTextView::OnCommand(unsigned id) {
  controller_->PrepareForCommand(id);
  if (id == command::kButtons) {
    RunBindingsDialog(this);
    return true;
  }
  if (id == command::kStyles) {
    controller_->EditStyles(
        [this](std::vector<ElementStyle>& copy) { return RunStylesDialog(copy, this); });
    return true;
  }
  if (id == command::kAddBookmark) {
    controller_->AddBookmark(
        [this](std::u16string_view proposed) { return RunAddBookmarkDialog(proposed, this); });
    return true;
  }
  if (id == action::kHighlightWithNote || id == action::kEditHighlightNote) {
    const auto runDialog = [this](std::u16string_view note) { return RunNoteDialog(note, this); };
    if (id == action::kHighlightWithNote)
      controller_->HighlightWithNote(runDialog);
    else
      controller_->EditHighlightNote(runDialog);
    return true;
  }
  if (id == command::kExportHighlights) {
    if (Book* book = controller_->GetDocument()) RunExportHighlights(this, *book);
    return true;
  }
  if (id == command::kExportBookmarks) {
    Book* book = controller_->GetDocument();
    RunExportBookmarks(this, book ? &book->State() : nullptr, controller_->BookPosition());
    return true;
  }
  if (id == command::kFind) {
    controller_->Find([this](std::u16string& text, bool& matchCase) {
      return RunFindDialog(text, matchCase, this);
    });
    return true;
  }
  return controller_->OnCommand(id);
}

bool CTextView::OnUpdateCommand(unsigned id, CommandState& state) {
  // These two do not depend on the book, so the state stays as the caller passed it.
  if (id == command::kButtons || id == command::kStyles) return true;
  return controller_->OnUpdateCommand(id, state);
}

// Without a queue the command has already run when this returns, and LastQueuedCommand answers 0.
void CTextView::QueueCommand(unsigned id) {
  if (queue_)
    queue_->QueueCommand(id);
  else
    OnCommand(id);
}

unsigned CTextView::LastQueuedCommand() const { return queue_ ? queue_->LastQueuedCommand() : 0; }

bool CTextView::event(QEvent* event) {
  if (event->type() == HotKeyEvent::EventType()) {
    controller_->OnHotKey(static_cast<HotKeyEvent*>(event)->Key());
    return true;
  }
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
    // The page is painted in the book's colours, never the theme's inactive ones: repainting it
    // would only lose the autoscroll marker and the half-revealed next page.
    for (QObject* child : children())
      if (auto* widget = qobject_cast<QWidget*>(child);
          widget && widget->isVisible() && !widget->isWindow())
        QCoreApplication::sendEvent(widget, event);
    return true;
  }
  return QWidget::event(event);
}

void CTextView::Invalidate(const Rect& window) { update(ToQRect(window)); }

// The pointer refers to the caller's function and is valid only during repaint, which paints
// before it returns; clearing it keeps later paint events from using it. A hidden widget gets no
// paint event, so paint is then not called.
void CTextView::PaintNow(const Rect& window, const std::function<void(DrawingSurface&)>& paint) {
  // Qt paints a widget only in its paint event: run the painting there, at once.
  directPaint_ = &paint;
  directRect_ = ToQRect(window);
  repaint(directRect_);
  directPaint_ = nullptr;
}

void CTextView::StartTimer(int id, int milliseconds) {
  // Slot 0 is unused: with an array of five, identifiers 1 to 4 are valid and others are ignored.
  if (id <= 0 || id >= static_cast<int>(timers_.size())) return;
  timers_[static_cast<std::size_t>(id)].start(milliseconds, this);
}

void CTextView::KillTimer(int id) {
  if (id <= 0 || id >= static_cast<int>(timers_.size())) return;
  timers_[static_cast<std::size_t>(id)].stop();
}

void CTextView::SetClipboardText(std::u16string_view text) {
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->setText(ToQString(text), QClipboard::Clipboard);
  // A middle click in another window pastes it as well.
  if (clipboard->supportsSelection()) clipboard->setText(ToQString(text), QClipboard::Selection);
}

void CTextView::Beep() { QApplication::beep(); }

// Qt stacks override cursors, so each call with true needs one with false; two on and one off
// leave the wait cursor showing.
void CTextView::SetWaitCursor(bool on) {
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

unsigned CTextView::RunContextMenu(ContextMenuWindow& menu, const Rect& window) {
  // The qualification is needed because the member of the same name hides the free function.
  return tovin::RunContextMenu(menu, window, this);
}

void CTextView::PageChanged() {
  ++pageChanges_;
  PageAccessible::PageChanged(this);
}

void CTextView::PopupShown() { PageAccessible::PopupShown(this); }

void CTextView::LinkFocused() { PageAccessible::LinkFocused(this); }

void CTextView::SetTitle(std::u16string_view title) { window()->setWindowTitle(ToQString(title)); }

void CTextView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  QtDrawingSurface surface(painter);
  // Rect's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
  // itself. Left 10 and width 5 therefore give 15, not 14.
  const QRect r = event->rect();
  // Qt folds the updates still pending into a direct paint (a page laid out anew just before):
  // those parts get the whole page first.
  if (!directPaint_ || !directRect_.contains(r))
    controller_->Paint(surface, {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
  // Runs after any page painting, which would otherwise cover it.
  if (directPaint_) (*directPaint_)(surface);
}

void CTextView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  controller_->Resize(event->size().width(), event->size().height());
}

// Maps Qt's timer number back to the view's identifier, which is the slot index. Timers not found
// here belong to the base class.
void CTextView::timerEvent(QTimerEvent* event) {
  for (std::size_t id = 1; id < timers_.size(); ++id)
    if (timers_[id].timerId() == event->timerId()) {
      controller_->OnTimer(static_cast<int>(id));
      return;
    }
  QWidget::timerEvent(event);
}

void CTextView::keyPressEvent(QKeyEvent* event) {
  // Qt gives Shift+Tab as a key of its own.
  const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
  if (tab && controller_->OnTab(event->key() == Qt::Key_Backtab)) return;
  const bool taken =
      controller_->OnKeyDown(VirtualKeyFromQt(*event), event->isAutoRepeat(), NowMs());
  // A key that ran a command types nothing; any other key that produces characters types them.
  // With Control, Alt or the Windows key held it is a shortcut, a menu or a system key instead.
  if (!taken && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
    for (QChar ch : event->text()) controller_->OnChar(ch.unicode(), event->isAutoRepeat());
  // Tab only empties the typed string: the page keeps the focus.
  if (!taken && !tab) QWidget::keyPressEvent(event);
}

void CTextView::wheelEvent(QWheelEvent* event) {
  // A usual wheel notch gives 120, finer wheels give smaller steps, and purely sideways scrolling
  // gives 0.
  controller_->OnWheel(event->angleDelta().y());
  event->accept();
}

void CTextView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) controller_->OnButtonDown(PointOf(*event));
}

void CTextView::mouseMoveEvent(QMouseEvent* event) { controller_->OnMouseMove(PointOf(*event)); }

void CTextView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) controller_->OnButtonUp(PointOf(*event));
}

// Qt sends the second press of a double click here instead of to mousePressEvent, so OnButtonDown
// is not called for it, though its release still reaches OnButtonUp.
void CTextView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) controller_->OnDoubleClick(PointOf(*event));
}

// The page looks the same with and without the focus; a repaint would draw it whole, losing the
// autoscroll marker and the half-revealed next page.
void CTextView::focusInEvent(QFocusEvent* event) {
  event->accept();
  controller_->OnFocus(true);
}

void CTextView::focusOutEvent(QFocusEvent* event) {
  event->accept();
  controller_->OnFocus(false);
}

// Refusing the focus move makes Qt deliver Tab and Shift+Tab to keyPressEvent like other keys.
bool CTextView::focusNextPrevChild(bool) { return false; }

}  // namespace tovin
