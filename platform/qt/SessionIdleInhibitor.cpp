/*
 * Asks the session over D-Bus to stay awake and withdraws the request later. Inhibit sends an
 * asynchronous call whose answer brings a cookie, and UnInhibit hands that cookie back. Since
 * Release can come before the answer, wanted_ holds what the caller last asked for and the answer
 * is checked against it.
 */
#include "platform/qt/SessionIdleInhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace tovin {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
// A screen saver that has not answered by then is taken to be absent.
constexpr int kAnswerTimeoutMs = 2000;

QDBusMessage Call(const QString& method) {
  return QDBusMessage::createMethodCall(kService, kPath, kService, method);
}

}  // namespace

SessionIdleInhibitor::SessionIdleInhibitor(QString reason, QObject* parent)
    : QObject(parent), reason_(std::move(reason)) {}

SessionIdleInhibitor::~SessionIdleInhibitor() { UnInhibit(); }

void SessionIdleInhibitor::Inhibit() {
  wanted_ = true;
  // At most one request is open or granted at a time. After Inhibit, Release and Inhibit again
  // during one wait, the pending answer serves the last call.
  if (cookie_ != 0 || pending_) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage message = Call(QStringLiteral("Inhibit"));
  message << QCoreApplication::applicationName() << reason_;
  pending_ = true;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, kAnswerTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    pending_ = false;
    const QDBusPendingReply<quint32> reply = *call;
    // The cookie stays 0 and nothing is pending, so a later Inhibit asks again.
    if (reply.isError()) return;
    cookie_ = reply.value();
    // Released while the answer was on its way.
    if (!wanted_) UnInhibit();
  });
}

void SessionIdleInhibitor::Release() {
  wanted_ = false;
  UnInhibit();
}

void SessionIdleInhibitor::UnInhibit() {
  if (cookie_ == 0) return;
  QDBusMessage message = Call(QStringLiteral("UnInhibit"));
  message << cookie_;
  // Cleared at once, so a second Release or the destructor does not return the same cookie twice.
  cookie_ = 0;
  QDBusConnection::sessionBus().send(message);
}

}  // namespace tovin
