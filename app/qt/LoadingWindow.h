#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "core/LoadProgress.h"
#include "core/LoadingMeter.h"

class QLabel;
class QProgressBar;

namespace tovin {

// The small window that shows, while a long book is parsed, the bytes done and the speed. It is
// created hidden and centred on its owner, and paints itself when told to, because the event
// loop does not run while a book is parsed.
class LoadingWindow : public QWidget, public LoadingDisplay {
  Q_OBJECT

 public:
  LoadingWindow(const std::u16string& fileName, QWidget* owner);

  void SetRange(std::uint32_t total) override;
  void SetProgress(std::uint32_t done) override;
  void ShowNow() override;
  void SetTextNow(const std::u16string& text) override;

  QString Text() const;

  // Paints what the window system asks to have painted, the reader's own window too, while the
  // event loop does not run; keys, clicks, timers and hand-overs wait for the loop.
  static void PaintPending();

 private:
  QProgressBar* bar_;
  QLabel* text_;
};

// The loading progress of the reader: a LoadingWindow owned by the window owner() names (the
// main window, or none) driven by a LoadingMeter.
LoadProgressFactory LoadingWindowFactory(std::function<QWidget*()> owner);

}  // namespace tovin
