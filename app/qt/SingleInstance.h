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

// One reader per executable and settings folder: a later start hands its command line to the
// running instance over a user-only local socket named from both paths, and ends once the
// instance has answered that it took it.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // The socket path for an executable: in the user's runtime folder (or a private folder of our
  // own when there is none, or when it is not private), named from a hash of the executable's
  // path and one of the settings folder's, so copies installed elsewhere, and runs with another
  // settings folder, do not see each other. Empty when no private folder can be had.
  static QString SocketPath(const QString& executablePath);

  // How long a later start waits for the running instance to say it took the command line.
  static constexpr int kAnswerWaitMs = 5000;

  // True when several instances are not allowed and an instance of this executable and settings
  // folder, run by this user, has taken the command line (possibly empty): this start then ends.
  // An instance that does not answer within answerWaitMs is reported, and this start runs.
  // "AllowOnlyOneInstance" stored as DWORD 0 allows several instances.
  static bool IsOtherInstanceRunning(const std::u16string& commandLine,
                                     const QString& executablePath,
                                     int answerWaitMs = kAnswerWaitMs);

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
