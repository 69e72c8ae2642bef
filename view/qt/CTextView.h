#pragma once

#include <QBasicTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "platform/qt/QtDrawingSurface.h"
#include "view/CommandTarget.h"
#include "view/ViewHost.h"

namespace tovin {

class Document;
class ViewController;

// The reading view's window: it turns paint, size and timer events into calls on the
// controller, which holds the book and does all the work, and serves the controller's requests
// for painting, timers and the frame's title. It can be any window's central widget.
class CTextView : public QWidget, public ViewHost, public CommandTarget {
  Q_OBJECT

 public:
  explicit CTextView(QWidget* parent = nullptr);
  ~CTextView() override;

  ViewController& Controller() { return *controller_; }
  void SetDocument(std::unique_ptr<Document> document);

  bool OnCommand(unsigned id) override;
  bool OnUpdateCommand(unsigned id, CommandState& state) override;

  void Invalidate(const Rect& window) override;
  void PaintNow(const Rect& window, const std::function<void(DrawingSurface&)>& paint) override;
  DrawingSurface& MeasuringSurface() override { return measuring_; }
  void StartTimer(int id, int milliseconds) override;
  void KillTimer(int id) override;
  void SetTitle(std::u16string_view title) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  QtDrawingSurface measuring_;
  std::array<QBasicTimer, 5> timers_;  // by the view's timer identifiers 1..4
  const std::function<void(DrawingSurface&)>* directPaint_ = nullptr;
  std::unique_ptr<ViewController> controller_;
};

}  // namespace tovin
