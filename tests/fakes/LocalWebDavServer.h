#pragma once

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <filesystem>
#include <string>

#include "fakes/TempDir.h"

namespace tovin {

// A WebDAV server on this machine for the tests: Apache with mod_dav on a free port of
// 127.0.0.1, serving a fresh folder to the user "reader" with the password "secret". For Qt
// suites only; Start answers false (and Problem why) where Apache is not installed.
class LocalWebDavServer {
 public:
  ~LocalWebDavServer() { Stop(); }

  // Starts the server; again after Stop, on the same port and folder.
  bool Start() {
    if (port_ != 0) return Launch();
    if (!QFile::exists("/usr/sbin/apache2") || !QFile::exists("/usr/bin/htpasswd")) {
      problem_ = "apache2 is not installed";
      return false;
    }
    {
      QTcpServer probe;
      if (!probe.listen(QHostAddress::LocalHost, 0)) return Fail("no free port");
      port_ = probe.serverPort();
    }
    QString dir = QString::fromStdString(dir_.Path().string());
    QDir().mkpath(dir + "/root");
    QProcess htpasswd;
    htpasswd.setStandardErrorFile(QProcess::nullDevice());
    htpasswd.start("/usr/bin/htpasswd", {"-bcB", dir + "/passwd", "reader", "secret"});
    if (!htpasswd.waitForFinished(10000) || htpasswd.exitCode() != 0)
      return Fail("htpasswd failed");
    // Started as root, Apache serves as "nobody", who must be able to write the folder.
    bool root = geteuid() == 0;
    if (root) std::filesystem::permissions(dir_.Path(), std::filesystem::perms::all);
    if (root) std::filesystem::permissions(dir_.Path() / "root", std::filesystem::perms::all);
    QFile config(dir + "/httpd.conf");
    if (!config.open(QIODevice::WriteOnly)) return Fail("cannot write the configuration");
    QString text = QStringLiteral(
                       "ServerRoot /usr/lib/apache2\nServerName localhost\n"
                       "Listen 127.0.0.1:%1\nPidFile %2/httpd.pid\nErrorLog %2/error.log\n"
                       "LoadModule mpm_event_module modules/mod_mpm_event.so\n"
                       "LoadModule authz_core_module modules/mod_authz_core.so\n"
                       "LoadModule authz_user_module modules/mod_authz_user.so\n"
                       "LoadModule authn_core_module modules/mod_authn_core.so\n"
                       "LoadModule authn_file_module modules/mod_authn_file.so\n"
                       "LoadModule auth_basic_module modules/mod_auth_basic.so\n"
                       "LoadModule dav_module modules/mod_dav.so\n"
                       "LoadModule dav_fs_module modules/mod_dav_fs.so\n"
                       "%3DAVLockDB %2/DAVLock\nDocumentRoot %2/root\n"
                       "<Directory %2/root>\nDav On\nAuthType Basic\nAuthName sync\n"
                       "AuthUserFile %2/passwd\nRequire valid-user\n</Directory>\n")
                       .arg(port_)
                       .arg(dir)
                       .arg(root ? "User nobody\nGroup nogroup\n" : "");
    config.write(text.toUtf8());
    config.close();
    return Launch();
  }

  void Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) process_.kill();
    process_.waitForFinished(5000);
  }

  QUrl Address(const QString& folder) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(port_).arg(folder));
  }
  const std::string& Problem() const { return problem_; }

 private:
  bool Launch() {
    QString dir = QString::fromStdString(dir_.Path().string());
    process_.start("/usr/sbin/apache2", {"-f", dir + "/httpd.conf", "-DFOREGROUND"});
    if (!process_.waitForStarted(10000)) return Fail("apache2 did not start");
    for (int tries = 0; tries < 100; ++tries) {
      QTcpSocket socket;
      socket.connectToHost(QHostAddress::LocalHost, port_);
      if (socket.waitForConnected(100)) return true;
      if (process_.state() == QProcess::NotRunning) break;
      QThread::msleep(50);
    }
    return Fail("apache2 does not answer: " + ErrorLog());
  }

  bool Fail(const std::string& why) {
    problem_ = why;
    Stop();
    return false;
  }
  std::string ErrorLog() const {
    QFile log(QString::fromStdString((dir_.Path() / "error.log").string()));
    return log.open(QIODevice::ReadOnly) ? log.readAll().right(2000).toStdString() : "";
  }

  testing::TempDir dir_;
  QProcess process_;
  quint16 port_ = 0;
  std::string problem_;
};

}  // namespace tovin
