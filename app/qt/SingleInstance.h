#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace tovin {

// What a running instance allows the clients of its socket.
struct HandOverLimits {
  int recordTimeoutMs = 5000;  // a client that has not sent its whole record by then is dropped
  int maxClients = 32;         // clients beyond this many at once are turned away
  int relistenMs = 1000;       // how soon a socket lost to an accept error is made again
};

// One reader per executable: a later start hands its command line to the running instance over
// a user-only local socket named from the executable's path, and ends.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // The socket path for an executable: in the user's runtime folder (or a private folder of our
  // own when there is none, or when it is not private), named from a hash of the executable's
  // path, so copies installed elsewhere do not see each other. Empty when no private folder can
  // be had.
  static QString SocketPath(const QString& executablePath);

  // True when several instances are not allowed and an instance of this executable, run by this
  // user, is running: the command line (when not empty) has then been handed to it and taken,
  // and this start ends. "AllowOnlyOneInstance" stored as DWORD 0 allows several instances.
  static bool IsOtherInstanceRunning(const std::u16string& commandLine,
                                     const QString& executablePath);

  explicit SingleInstance(HandOverLimits limits = {}, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Starts answering later starts. False when the socket cannot be made, or another live
  // instance answers on it (the program then simply runs as an ordinary instance).
  bool Listen(const QString& executablePath);

 signals:
  // A later start's command line (possibly empty: it only asks to bring this instance forward).
  void HandedOver(const QString& commandLine);

 private:
  bool StartListening();
  void KeepListening();
  void Accept();
  void Read(QLocalSocket* socket);

  HandOverLimits limits_;
  QString path_;
  std::unique_ptr<QLocalServer> server_;
  QTimer relisten_;
  int clients_ = 0;
};

}  // namespace tovin
