#include "view/qt/GrabKeyDialog.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QTimerEvent>

#include "platform/qt/QtVirtualKey.h"
#include "view/KeyBindings.h"
#include "view/qt/HotKeys.h"

namespace tovin {

namespace {

constexpr int kReleaseCheckMs = 50;

void SetActionHotKeys(bool registered) {
  if (!HotKeyWindow()) return;
  for (int action = 0; action < KeyBindings::ActionCount; ++action) {
    if (registered)
      RegisterActionHotKeys(action);
    else
      UnregisterActionHotKeys(action);
  }
}

}  // namespace

GrabKeyDialog::GrabKeyDialog(QWidget* parent) : QDialog(parent), text_(new QLabel(this)) {
  setWindowTitle("Grab key");
  // 68 x 58 dialog units: a quarter of the average character width across, an eighth of the
  // line height down.
  QFontMetrics metrics(font());
  setFixedSize(68 * metrics.averageCharWidth() / 4, 58 * metrics.height() / 8);
  text_->setText("Press any key...");
  text_->setAlignment(Qt::AlignCenter);
  text_->setFocusPolicy(Qt::NoFocus);
  // The keys pressed now are to be captured, not to fire the actions bound to them.
  SetActionHotKeys(false);
}

GrabKeyDialog::~GrabKeyDialog() { SetActionHotKeys(true); }

void GrabKeyDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  int unit = QFontMetrics(font()).height();
  text_->setGeometry(0, height() / 2 - unit, width(), 2 * unit);
}

void GrabKeyDialog::keyPressEvent(QKeyEvent* event) {
  if (grab_.KeyDown(VirtualKeyFromQt(*event), event->isAutoRepeat())) Recorded();
  QDialog::keyPressEvent(event);
}

void GrabKeyDialog::keyReleaseEvent(QKeyEvent* event) {
  if (grab_.KeyUp(VirtualKeyFromQt(*event), event->isAutoRepeat())) Recorded();
  event->accept();
}

void GrabKeyDialog::Recorded() { timer_.start(kReleaseCheckMs, this); }

void GrabKeyDialog::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_.timerId()) {
    QDialog::timerEvent(event);
    return;
  }
  if (grab_.AnyRecordedKeyHeld()) return;
  timer_.stop();
  accept();
}

std::uint32_t GrabKey(QWidget* parent) {
  GrabKeyDialog dialog(parent);
  // Escape (or closing the window) cancels the grab.
  return dialog.exec() == QDialog::Accepted ? dialog.Key() : 0;
}

}  // namespace tovin
