#include "app/qt/HandOverQueue.h"

#include <QAbstractEventDispatcher>
#include <QApplication>

#include "platform/qt/MessageBoxErrorSink.h"

namespace tovin {

HandOverQueue::HandOverQueue(std::function<void(const std::u16string& path)> open, QObject* parent)
    : QObject(parent), open_(std::move(open)) {
  connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
          &HandOverQueue::OnIdle);
}

void HandOverQueue::Offer(const std::u16string& path) { pending_.push_back(path); }

void HandOverQueue::OnIdle() {
  if (pending_.empty() || posted_ || QApplication::activeModalWidget()) return;
  // Opened from the event loop rather than from inside its idle notification.
  posted_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before draining, so that if Drain returns early for a dialog, a later idle can
        // post again.
        posted_ = false;
        Drain();
      },
      Qt::QueuedConnection);
}

void HandOverQueue::Drain() {
  if (QApplication::activeModalWidget()) return;  // a dialog opened meanwhile: wait for it
  ErrorBoxHold hold;
  while (!pending_.empty()) {
    std::u16string path = std::move(pending_.front());
    // Removed before open_ runs, so an event loop nested in open_ cannot open the same path twice.
    pending_.pop_front();
    open_(path);
  }
}

}  // namespace tovin
