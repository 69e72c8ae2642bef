#pragma once

#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

#include "platform/RemoteFolder.h"

class QNetworkReply;
class QNetworkRequest;

namespace tovin {

// The sync folder on a WebDAV server (Nextcloud, ownCloud, Apache mod_dav, rclone), through Qt
// Network. Only HTTPS is spoken, or plain HTTP to this machine itself (a local server or
// tunnel): the password and the records would otherwise cross the network readable. A
// certificate that does not verify ends the request; nothing is ever accepted on trust. A
// weak version tag is passed on as none.
class WebDavFolder final : public RemoteFolder {
 public:
  // Why an address cannot be used, or none when it can.
  static std::optional<QString> RefusedAddress(const QUrl& address);

  WebDavFolder(const QUrl& address, const QString& user, const QString& password);
  ~WebDavFolder() override;

  void List(std::function<void(RemoteReply, std::vector<RemoteFile>)> done) override;
  void Get(const std::string& name, Done done) override;
  void Put(const std::string& name, std::string body, const std::string& ifMatch,
           Done done) override;

  // The most a file or listing may bring; a journal beyond it is refused, not read.
  static constexpr qint64 kMaxDownload = 64 * 1024 * 1024;

 private:
  QNetworkRequest Request(const QString& name) const;
  // Sends the request and calls done with its answer, on this thread.
  void Send(const QByteArray& verb, const QNetworkRequest& request, const QByteArray& body,
            std::function<void(RemoteReply)> done);
  void Propfind(std::function<void(RemoteReply, std::vector<RemoteFile>)> done, bool made);

  QUrl folder_;  // ends with "/"
  QByteArray authorization_;
  std::optional<QString> refused_;
  QNetworkAccessManager network_;
};

// The files a PROPFIND multistatus lists directly inside the folder at folderPath, with tags.
std::vector<RemoteFile> ParseListing(const QByteArray& multistatus, const QString& folderPath);

}  // namespace tovin
