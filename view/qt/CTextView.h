#pragma once

#include <QBasicTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "platform/qt/QtDrawingSurface.h"
#include "platform/qt/SessionIdleInhibitor.h"
#include "view/CommandTarget.h"
#include "view/ViewController.h"
#include "view/ViewHost.h"

namespace tovin {

class CommandQueue;
class Book;

// The reading view's window: it turns paint, size, timer, key, wheel and mouse events into calls
// on the controller, which holds the book and does all the work, and serves the controller's
// requests for painting, timers, the frame's title and the command queue. It can be any window's
// central widget. While it exists it is the hot-key window, unless the frame moves that.
class CTextView : public QWidget, public ViewHost, public CommandTarget {
  Q_OBJECT

 public:
  explicit CTextView(QWidget* parent = nullptr);
  ~CTextView() override;

  ViewController& Controller() { return *controller_; }
  void SetDocument(std::unique_ptr<Book> document);
  // The application's queue, which runs one command per idle pass. Until one is set the view
  // runs the commands of its keys and clicks at once.
  void SetCommandQueue(CommandQueue& queue) { queue_ = &queue; }

  bool OnCommand(unsigned id) override;
  bool OnUpdateCommand(unsigned id, CommandState& state) override;

  void Invalidate(const Rect& window) override;
  void PaintNow(const Rect& window, const std::function<void(DrawingSurface&)>& paint) override;
  DrawingSurface& MeasuringSurface() override { return measuring_; }
  bool HasFocus() const override { return hasFocus(); }
  void StartTimer(int id, int milliseconds) override;
  void KillTimer(int id) override;
  void SetTitle(std::u16string_view title) override;
  void QueueCommand(unsigned id) override;
  unsigned LastQueuedCommand() const override;
  void SetClipboardText(std::u16string_view text) override;
  void Beep() override;
  void SetWaitCursor(bool on) override;
  unsigned RunContextMenu(ContextMenuWindow& menu, const Rect& window) override;
  void PageChanged() override;
  void PopupShown() override;
  void LinkFocused() override;
  // Counts the page's changes, for what reads it to know when to read it again.
  unsigned PageChanges() const { return pageChanges_; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // Tab is a typed character here, not a move to the next widget.
  bool focusNextPrevChild(bool next) override;

 private:
  QtDrawingSurface measuring_;
  std::array<QBasicTimer, kTimerSaveSoon + 1> timers_;  // by the view's timer identifiers
  const std::function<void(DrawingSurface&)>* directPaint_ = nullptr;
  QRect directRect_;
  CommandQueue* queue_ = nullptr;
  unsigned pageChanges_ = 0;
  // Outlives the controller, which releases it when autoscroll ends with the view.
  SessionIdleInhibitor inhibitor_;
  SessionIdleInhibitor readingInhibitor_;
  std::unique_ptr<ViewController> controller_;
};

}  // namespace tovin
