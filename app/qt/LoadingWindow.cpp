#include "app/qt/LoadingWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <memory>

#include "platform/Format.h"
#include "platform/qt/QtConvert.h"

namespace tovin {

namespace {

// 121 x 47 dialog units of the system's dialog font.
constexpr int kWidth = 182;
constexpr int kHeight = 76;
// How long a new window may take to appear before it is painted anyway.
constexpr qint64 kExposeWait = 250;  // milliseconds

int BarValue(std::uint32_t bytes) {
  return static_cast<int>(std::min<std::uint32_t>(bytes, 0x7FFFFFFF));
}

class WindowProgress : public LoadProgress {
 public:
  WindowProgress(const std::u16string& fileName, QWidget* owner)
      : window_(fileName, owner), meter_(window_) {}

  void Begin(std::uint32_t total) override {
    // A reader window shown just now is painted before the parse holds the loop.
    LoadingWindow::PaintPending();
    meter_.Begin(total);
  }
  void Update(std::uint32_t done) override { meter_.Update(done); }

 private:
  LoadingWindow window_;
  LoadingMeter meter_;
};

}  // namespace

LoadingWindow::LoadingWindow(const std::u16string& fileName, QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      bar_(new QProgressBar(this)),
      text_(new QLabel(this)) {
  setWindowTitle(ToQString(FormatText(u"Loading %s...", {fileName})));
  bar_->setObjectName(QStringLiteral("1038"));
  bar_->setTextVisible(false);
  text_->setObjectName(QStringLiteral("1092"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bar_);
  layout->addWidget(text_);
  setFixedSize(kWidth, kHeight);
  if (owner) move(owner->mapToGlobal(owner->rect().center()) - QPoint(kWidth / 2, kHeight / 2));
}

void LoadingWindow::SetRange(std::uint32_t total) { bar_->setRange(0, BarValue(total)); }

void LoadingWindow::SetProgress(std::uint32_t done) {
  bar_->setValue(std::min(BarValue(done), bar_->maximum()));
}

void LoadingWindow::ShowNow() {
  show();
  // A new window is shown only once the window system has mapped and exposed it; until then a
  // repaint reaches nothing on screen.
  QElapsedTimer waited;
  waited.start();
  PaintPending();
  while (!(windowHandle() && windowHandle()->isExposed()) && waited.elapsed() < kExposeWait) {
    QThread::msleep(5);
    PaintPending();
  }
  repaint();
}

void LoadingWindow::SetTextNow(const std::u16string& text) {
  text_->setText(ToQString(text));
  PaintPending();
  text_->repaint();
}

void LoadingWindow::PaintPending() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                  QEventLoop::ExcludeSocketNotifiers |
                                  QEventLoop::X11ExcludeTimers);
}

QString LoadingWindow::Text() const { return text_->text(); }

LoadProgressFactory LoadingWindowFactory(std::function<QWidget*()> owner) {
  return
      [owner = std::move(owner)](const std::u16string& fileName) -> std::unique_ptr<LoadProgress> {
        return std::make_unique<WindowProgress>(fileName, owner ? owner() : nullptr);
      };
}

}  // namespace tovin
