#include "app/qt/SingleInstance.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include "platform/LittleEndian.h"
#include "platform/Profile.h"
#include "platform/RuntimeDirectory.h"
#include "platform/SettingsStore.h"
#include "platform/qt/QtConvert.h"

namespace tovin {

namespace {

constexpr int kConnectTimeoutMs = 1000;
// The running instance may be busy (a long parse) before it takes the text.
constexpr int kHandOverTimeoutMs = 30000;
// Longer hand-overs are not command lines.
constexpr quint32 kMaxCodeUnits = 65536;

QString RuntimeFolder() { return QString::fromLocal8Bit(EnsureRuntimeDirectory()); }

bool SeveralInstancesAllowed(const QString& executablePath) {
  std::u16string name = FromQString(QFileInfo(executablePath).completeBaseName());
  std::optional<std::uint32_t> allow = SettingsStore::Default().ReadDword(
      ApplicationRootKey(name) + u"\\Parameters", u"AllowOnlyOneInstance");
  return allow && *allow == 0;
}

// Only a process of the same user may hand us a path to open.
bool PeerIsThisUser(QLocalSocket* socket) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  return getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                    &credentials, &length) == 0 &&
         credentials.uid == getuid();
}

}  // namespace

QString SingleInstance::SocketPath(const QString& executablePath) {
  QByteArray hash = QCryptographicHash::hash(executablePath.toUtf8(), QCryptographicHash::Sha256)
                        .toHex()
                        .left(16);
  return RuntimeFolder() + QStringLiteral("/tovin-reader-") + QString::fromLatin1(hash);
}

bool SingleInstance::IsOtherInstanceRunning(const std::u16string& commandLine,
                                            const QString& executablePath) {
  if (SeveralInstancesAllowed(executablePath)) return false;
  QLocalSocket socket;
  socket.connectToServer(SocketPath(executablePath));
  if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
  // The record: the number of UTF-16 code units, then the code units, little-endian.
  std::vector<std::uint8_t> record(4);
  WriteLe32(record.data(), static_cast<std::uint32_t>(commandLine.size()));
  AppendUtf16Le(record, commandLine);
  socket.write(reinterpret_cast<const char*>(record.data()), static_cast<qint64>(record.size()));
  socket.waitForBytesWritten(kConnectTimeoutMs);
  // Wait until the running instance has taken the text.
  socket.waitForReadyRead(kHandOverTimeoutMs);
  return true;
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Listen(const QString& executablePath) {
  QString path = SocketPath(executablePath);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(path)) {
    // A socket left behind by an instance that ended without cleaning up.
    QLocalServer::removeServer(path);
    if (!server_->listen(path)) {
      server_.reset();
      return false;
    }
  }
  connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::Accept);
  return true;
}

void SingleInstance::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsThisUser(socket)) {
      socket->abort();
      continue;
    }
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
    return;
  }
  if (socket->bytesAvailable() < 4 + 2 * static_cast<qint64>(units)) return;
  socket->read(4);
  QByteArray data = socket->read(2 * units);
  emit HandedOver(ToQString(FromUtf16Le({reinterpret_cast<const std::uint8_t*>(data.constData()),
                                         static_cast<std::size_t>(data.size())})));
  // Release the later start: its text has been taken.
  socket->write("1", 1);
  socket->flush();
  socket->disconnectFromServer();
}

}  // namespace tovin
