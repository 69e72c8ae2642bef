#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace tovin {

// One reader per executable: a later start hands its command line to the running instance over
// a user-only local socket named from the executable's path, and ends.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // The socket path for an executable: in the user's runtime folder (or a private folder of our
  // own when there is none), named from a hash of the executable's path, so copies installed
  // elsewhere do not see each other.
  static QString SocketPath(const QString& executablePath);

  // True when several instances are not allowed and an instance of this executable is running:
  // the command line (when not empty) has then been handed to it and taken, and this start ends.
  // "AllowOnlyOneInstance" stored as DWORD 0 allows several instances.
  static bool IsOtherInstanceRunning(const std::u16string& commandLine,
                                     const QString& executablePath);

  explicit SingleInstance(QObject* parent = nullptr);
  ~SingleInstance() override;

  // Starts answering later starts. False when the socket cannot be made (the program then simply
  // runs as an ordinary instance).
  bool Listen(const QString& executablePath);

 signals:
  // A later start's command line (possibly empty: it only asks to bring this instance forward).
  void HandedOver(const QString& commandLine);

 private:
  void Accept();
  void Read(QLocalSocket* socket);

  std::unique_ptr<QLocalServer> server_;
};

}  // namespace tovin
