#include "app/qt/SingleInstance.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <filesystem>

#include "platform/ErrorReport.h"
#include "platform/LittleEndian.h"
#include "platform/Profile.h"
#include "platform/RuntimeDirectory.h"
#include "platform/SettingsStore.h"
#include "platform/qt/QtConvert.h"

namespace tovin {

namespace {

constexpr int kConnectTimeoutMs = 1000;
// Longer hand-overs are not command lines.
constexpr quint32 kMaxCodeUnits = 65536;

QString RuntimeFolder() { return QString::fromLocal8Bit(EnsureRuntimeDirectory()); }

bool SeveralInstancesAllowed(const QString& executablePath) {
  std::u16string name = FromQString(QFileInfo(executablePath).completeBaseName());
  std::optional<std::uint32_t> allow = SettingsStore::Default().ReadDword(
      ApplicationRootKey(name) + u"\\Parameters", u"AllowOnlyOneInstance");
  return allow && *allow == 0;
}

// Only a process of the same user may hand us a path to open, and only to such a process do we
// hand one.
bool PeerIsThisUser(QLocalSocket& socket) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  return getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                    &credentials, &length) == 0 &&
         credentials.uid == getuid();
}

// A socket file that no process listens on any more: an instance ended without removing it.
bool IsStaleSocket(const QString& path) {
  QLocalSocket probe;
  probe.connectToServer(path);
  if (probe.waitForConnected(kConnectTimeoutMs)) {
    probe.abort();
    return false;
  }
  return probe.error() == QLocalSocket::ConnectionRefusedError;
}

}  // namespace

QString SingleInstance::SocketPath(const QString& executablePath) {
  QString folder = RuntimeFolder();
  if (folder.isEmpty()) return {};
  auto digest = [](const QByteArray& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(16));
  };
  std::error_code error;
  const std::filesystem::path settings =
      std::filesystem::absolute(SettingsStore::DefaultLocation().parent_path(), error)
          .lexically_normal();
  return folder + QStringLiteral("/tovin-reader-") + digest(executablePath.toUtf8()) + u'-' +
         digest(QByteArray::fromStdString(settings.string()));
}

bool SingleInstance::IsOtherInstanceRunning(const std::u16string& commandLine,
                                            const QString& executablePath, int answerWaitMs) {
  if (SeveralInstancesAllowed(executablePath)) return false;
  QString path = SocketPath(executablePath);
  if (path.isEmpty()) return false;
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
  if (!PeerIsThisUser(socket)) {
    socket.abort();
    return false;
  }
  // The record: the number of UTF-16 code units, then the code units, little-endian.
  std::vector<std::uint8_t> record(4);
  WriteLe32(record.data(), static_cast<std::uint32_t>(commandLine.size()));
  AppendUtf16Le(record, commandLine);
  socket.write(reinterpret_cast<const char*>(record.data()), static_cast<qint64>(record.size()));
  socket.waitForBytesWritten(kConnectTimeoutMs);
  // The running instance answers once it has taken the text; one that is too busy, or that
  // turns this start away, leaves it to open the book itself.
  if (socket.waitForReadyRead(answerWaitMs) && socket.read(1) == "1") return true;
  socket.abort();
  ReportErrorText(u"The running reader did not answer. The book is opened in a new window.");
  return false;
}

SingleInstance::SingleInstance(HandOverLimits limits, QObject* parent)
    : QObject(parent), limits_(limits) {
  relisten_.setInterval(limits_.relistenMs);
  connect(&relisten_, &QTimer::timeout, this, &SingleInstance::KeepListening);
}

SingleInstance::~SingleInstance() {
  // The clients go with the server, while this object can still count them.
  server_.reset();
}

bool SingleInstance::Listen(const QString& executablePath) {
  path_ = SocketPath(executablePath);
  if (path_.isEmpty()) return false;
  // No socket options: with them the socket is made elsewhere and renamed into place, which
  // replaces a live instance's socket. The folder is private, so the socket needs no mode of its
  // own, and clients are checked as they connect.
  server_ = std::make_unique<QLocalServer>();
  if (!StartListening()) {
    server_.reset();
    return false;
  }
  connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::Accept);
  relisten_.start();
  return true;
}

bool SingleInstance::StartListening() {
  if (server_->listen(path_)) return true;
  // A socket left behind by an instance that ended without cleaning up is replaced; one that a
  // live instance answers on stays its own.
  if (server_->serverError() != QAbstractSocket::AddressInUseError || !IsStaleSocket(path_))
    return false;
  QLocalServer::removeServer(path_);
  return server_->listen(path_);
}

void SingleInstance::KeepListening() {
  // The server stops listening, and removes its socket, when an accept fails (out of file
  // handles); later starts would then never reach this instance.
  if (server_ && !server_->isListening()) StartListening();
}

void SingleInstance::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (clients_ >= limits_.maxClients || !PeerIsThisUser(*socket)) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    ++clients_;
    connect(socket, &QObject::destroyed, this, [this] { --clients_; });
    // A client that stays silent must not hold its handle.
    QTimer::singleShot(limits_.recordTimeoutMs, socket, [socket] {
      socket->abort();
      socket->deleteLater();
    });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    if (socket->bytesAvailable() > 0) Read(socket);
  }
}

void SingleInstance::Read(QLocalSocket* socket) {
  if (socket->bytesAvailable() < 4) return;
  QByteArray head = socket->peek(4);
  std::uint32_t units = ReadLe32(reinterpret_cast<const std::uint8_t*>(head.constData()));
  if (units > kMaxCodeUnits) {
    socket->abort();
    socket->deleteLater();
    return;
  }
  if (socket->bytesAvailable() < 4 + 2 * static_cast<qint64>(units)) return;
  socket->read(4);
  QByteArray data = socket->read(2 * units);
  // Release the later start first: its text has been taken, whatever this instance then does.
  socket->write("1", 1);
  socket->flush();
  socket->disconnectFromServer();
  emit HandedOver(ToQString(FromUtf16Le({reinterpret_cast<const std::uint8_t*>(data.constData()),
                                         static_cast<std::size_t>(data.size())})));
}

}  // namespace tovin
