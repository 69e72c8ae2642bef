/*
 * Lists, reads and writes the files of one WebDAV folder over HTTP and gives each result to a
 * callback. The constructor settles the folder's address, the login header and whether the address
 * is refused; Request builds on these, and all traffic passes through Send, which turns the
 * network's answer into a RemoteReply. Listing goes through Propfind, which makes a missing folder
 * first, and ParseListing, which picks the file names and tags out of the XML.
 */
#include "platform/qt/WebDavFolder.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QXmlStreamReader>

namespace tovin {

namespace {

// A limit on time without progress, not on the whole transfer: a slow download that keeps moving
// is not cut off.
constexpr int kTimeoutMs = 30000;

const QByteArray kPropfind =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:getetag/></d:prop></d:propfind>";

bool IsLocalHost(const QString& host) {
  return host == u"localhost" || host == u"127.0.0.1" || host == u"::1" || host == u"[::1]";
}

}  // namespace

// Returns the reason for a refusal, nullopt for an address that may be used. Plain http is
// accepted only for the hosts in IsLocalHost, because the password travels in a header of each
// request.
std::optional<QString> WebDavFolder::RefusedAddress(const QUrl& address) {
  if (!address.isValid() || address.host().isEmpty())
    return QStringLiteral("'%1' is not a web address.").arg(address.toString());
  if (address.scheme() == u"https") return std::nullopt;
  if (address.scheme() == u"http" && IsLocalHost(address.host())) return std::nullopt;
  return QStringLiteral(
      "The sync address must begin with https:// (plain http:// only to this machine, "
      "localhost).");
}

WebDavFolder::WebDavFolder(const QUrl& address, const QString& user, const QString& password)
    : folder_(address), refused_(RefusedAddress(address)) {
  // File names are appended to this path and ParseListing compares against it, so both rely on the
  // closing slash: "/sync" becomes "/sync/".
  if (!folder_.path().endsWith(u'/')) folder_.setPath(folder_.path() + u'/');
  // A login written into the address is dropped; only the user and password given here are sent.
  folder_.setUserInfo({});
  authorization_ = "Basic " + (user + u':' + password).toUtf8().toBase64();
  // Redirects are followed, but not from https down to http.
  network_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

WebDavFolder::~WebDavFolder() {
  // Answers still on their way must not reach callbacks of a folder that is gone.
  for (QNetworkReply* reply : network_.findChildren<QNetworkReply*>()) {
    // abort() emits finished, so the signals must be cut first or the callback would run during
    // destruction.
    reply->disconnect();
    reply->abort();
  }
}

QNetworkRequest WebDavFolder::Request(const QString& name) const {
  QUrl url = folder_;
  // Path and name are both in decoded form, and QUrl encodes them: "/sync/" and "a b.txt" are
  // requested as "/sync/a%20b.txt".
  if (!name.isEmpty()) url.setPath(folder_.path() + name);
  QNetworkRequest request(url);
  request.setRawHeader("Authorization", authorization_);
  request.setTransferTimeout(kTimeoutMs);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  return request;
}

void WebDavFolder::Send(const QByteArray& verb, const QNetworkRequest& request,
                        const QByteArray& body, std::function<void(RemoteReply)> done) {
  if (refused_) {
    // Here done runs before Send returns; for a request that is sent, it runs later, when the
    // reply finishes.
    done(RemoteReply{0, refused_->toStdString(), {}, {}});
    return;
  }
  QNetworkReply* reply = network_.sendCustomRequest(request, verb, body);
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                   [reply](qint64 received, qint64) {
                     if (received > kMaxDownload) reply->abort();
                   });
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
    reply->deleteLater();
    RemoteReply answer;
    // Without an HTTP answer the attribute is empty and the status becomes 0, which the branches
    // below take as a failure of the connection itself.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A weak tag (Apache gives one for a file changed within the last second) never matches a
    // conditional write: it is no tag to write over.
    QByteArray etag = reply->rawHeader("ETag");
    if (!etag.startsWith("W/")) answer.etag = etag.toStdString();
    if (reply->error() == QNetworkReply::OperationCanceledError && answer.status == 0) {
      answer.error = "the answer was larger than the reader accepts";
    } else if (reply->error() == QNetworkReply::SslHandshakeFailedError) {
      answer.error = "its certificate is not trusted: " + reply->errorString().toStdString();
    } else if (answer.status == 0) {
      answer.error = reply->errorString().toStdString();
    } else {
      QByteArray bytes = reply->readAll();
      if (bytes.size() > kMaxDownload) {
        answer.status = 0;
        answer.error = "the answer was larger than the reader accepts";
      } else {
        answer.body = bytes.toStdString();
      }
      if (!answer.Ok()) answer.error = reply->errorString().toStdString();
    }
    done(std::move(answer));
  });
}

void WebDavFolder::List(std::function<void(RemoteReply, std::vector<RemoteFile>)> done) {
  Propfind(std::move(done), false);
}

// made says that the folder was just created. A 404 with it set is reported as it is, so a server
// that keeps answering 404 cannot cause an endless round of MKCOL and PROPFIND.
void WebDavFolder::Propfind(std::function<void(RemoteReply, std::vector<RemoteFile>)> done,
                            bool made) {
  QNetworkRequest request = Request({});
  // Asks for the folder and what lies directly in it, not for what is in its subfolders.
  request.setRawHeader("Depth", "1");
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/xml; charset=utf-8");
  Send("PROPFIND", request, kPropfind, [this, done = std::move(done), made](RemoteReply reply) {
    if (reply.status == 404 && !made) {
      // A new sync folder: make it, then list it (empty).
      Send("MKCOL", Request({}), {}, [this, done](RemoteReply madeReply) {
        if (!madeReply.Ok()) return done(std::move(madeReply), {});
        Propfind(done, true);
      });
      return;
    }
    std::vector<RemoteFile> files;
    if (reply.Ok()) files = ParseListing(QByteArray::fromStdString(reply.body), folder_.path());
    reply.body.clear();
    done(std::move(reply), std::move(files));
  });
}

void WebDavFolder::Get(const std::string& name, Done done) {
  Send("GET", Request(QString::fromStdString(name)), {}, std::move(done));
}

void WebDavFolder::Put(const std::string& name, std::string body, const std::string& ifMatch,
                       Done done) {
  QNetworkRequest request = Request(QString::fromStdString(name));
  request.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain; charset=utf-8");
  // Without a tag the file is written only if none of that name exists; with one, only if the
  // server's file still has that tag. Otherwise the server refuses, and a change made elsewhere is
  // not overwritten.
  if (ifMatch.empty()) {
    request.setRawHeader("If-None-Match", "*");
  } else {
    request.setRawHeader("If-Match", QByteArray::fromStdString(ifMatch));
  }
  Send("PUT", request, QByteArray::fromStdString(body), std::move(done));
}

std::vector<RemoteFile> ParseListing(const QByteArray& multistatus, const QString& folderPath) {
  std::vector<RemoteFile> files;
  QXmlStreamReader xml(multistatus);
  QString href;
  QString etag;
  // Compares the namespace and not the prefix, since each server chooses its own prefix for DAV:
  // elements.
  auto inDav = [&xml](QStringView name) {
    return xml.namespaceUri() == u"DAV:" && xml.name() == name;
  };
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && inDav(u"response")) {
      // Cleared for each response, so that a file without a tag does not take over the one before.
      href.clear();
      etag.clear();
    } else if (xml.isStartElement() && inDav(u"href")) {
      href = xml.readElementText();
    } else if (xml.isStartElement() && inDav(u"getetag")) {
      etag = xml.readElementText();
    } else if (xml.isEndElement() && inDav(u"response")) {
      // An href may be a whole address or a path, percent-encoded; only files directly in
      // the folder count.
      QString path = QUrl(href).path();
      // With the folder "/sync/", "/sync/a%20b.txt" gives "a b.txt". The folder's own entry and
      // "/sync/sub/" fall out here by their closing slash, "/sync/sub/x" below by the slash left
      // in its name.
      if (path.endsWith(u'/') || !path.startsWith(folderPath)) continue;
      QString name = path.mid(folderPath.size());
      if (name.isEmpty() || name.contains(u'/')) continue;
      files.push_back({name.toStdString(), etag.trimmed().toStdString()});
    }
  }
  return files;
}

}  // namespace tovin
