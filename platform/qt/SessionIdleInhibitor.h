#pragma once

#include <QObject>
#include <QString>

#include "platform/IdleInhibitor.h"

namespace tovin {

// The session's idle inhibitor: org.freedesktop.ScreenSaver Inhibit and UnInhibit on the session
// bus, which keep both the screen saver and the automatic suspend away. Calls never wait for the
// bus; without a session bus, or without the service, nothing happens and nothing is reported.
class SessionIdleInhibitor : public QObject, public IdleInhibitor {
  Q_OBJECT

 public:
  // reason is what the session shows as the cause.
  explicit SessionIdleInhibitor(QString reason, QObject* parent = nullptr);
  ~SessionIdleInhibitor() override;

  void Inhibit() override;
  void Release() override;
  // Whether the service granted an inhibition that is still held.
  bool Holding() const { return cookie_ != 0; }

 private:
  void UnInhibit();

  QString reason_;
  quint32 cookie_ = 0;
  bool pending_ = false;
  bool wanted_ = false;
};

}  // namespace tovin
