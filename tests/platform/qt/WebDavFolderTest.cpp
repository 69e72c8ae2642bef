/*
 * Checks the WebDAV folder client in parts: which addresses it refuses, how a listing document
 * becomes file names and tags, and how requests behave against a local server. Await turns a
 * callback call into a blocking one by running the Qt event loop, so the requests go out one after
 * another. The round-trip test is a single chain in which each step relies on the file and tag
 * left by the steps before it. Both server tests are skipped when the server cannot start.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "fakes/LocalWebDavServer.h"
#include "fakes/TempDir.h"
#include "platform/qt/WebDavFolder.h"

namespace tovin {
namespace {

TEST(WebDavFolderTest, OnlyHttpsOrThisMachineIsSpokenTo) {
  struct Case {
    const char* address;
    bool refused;
  };
  // Scheme and host both count. Plain http passes only for the three spellings of this machine,
  // and the host is compared whole: localhost.example.org begins with localhost and is still
  // refused.
  const Case cases[] = {
      {"https://cloud.example.org/remote.php/dav/files/anna/Tovin", false},
      {"http://localhost:8080/dav", false},
      {"http://127.0.0.1/dav", false},
      {"http://[::1]:81/", false},
      {"http://cloud.example.org/dav", true},
      {"http://localhost.example.org/dav", true},
      {"ftp://localhost/dav", true},
      {"not an address", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(WebDavFolder::RefusedAddress(QUrl(QString::fromUtf8(c.address))).has_value(),
              c.refused);
  }
}

// Of five responses two remain: the folder itself, a file one level deeper and a file of another
// folder are dropped. An href may be a path or a full URL, and its percent escapes are decoded, so
// b%20c.journal becomes "b c.journal". Blanks around a tag go, but its quotes belong to it.
TEST(WebDavFolderTest, AListingNamesTheFilesDirectlyInTheFolder) {
  const QByteArray listing = R"(<?xml version="1.0"?>
<d:multistatus xmlns:d="DAV:" xmlns:oc="http://owncloud.org/ns">
 <d:response><d:href>/dav/files/anna/Tovin/</d:href>
  <d:propstat><d:prop><d:getetag>"folder"</d:getetag></d:prop></d:propstat></d:response>
 <d:response><d:href>/dav/files/anna/Tovin/a.desk.journal</d:href>
  <d:propstat><d:prop><d:getetag>"1"</d:getetag></d:prop></d:propstat></d:response>
 <d:response><d:href>https://cloud.example.org/dav/files/anna/Tovin/b%20c.journal</d:href>
  <d:propstat><d:prop><d:getetag> "2" </d:getetag></d:prop></d:propstat></d:response>
 <d:response><d:href>/dav/files/anna/Tovin/sub/deeper.journal</d:href></d:response>
 <d:response><d:href>/dav/files/anna/Other/x.journal</d:href></d:response>
</d:multistatus>)";
  std::vector<RemoteFile> files = ParseListing(listing, "/dav/files/anna/Tovin/");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, "a.desk.journal");
  EXPECT_EQ(files[0].etag, "\"1\"");
  EXPECT_EQ(files[1].name, "b c.journal");
  EXPECT_EQ(files[1].etag, "\"2\"");
  EXPECT_TRUE(ParseListing("<not xml", "/").empty());
}

// Runs the event loop until the request's answer came.
template <typename Start>
RemoteReply Await(Start start) {
  std::optional<RemoteReply> answer;
  start([&](RemoteReply reply) { answer = std::move(reply); });
  QElapsedTimer timer;
  timer.start();
  // The reply is delivered through this thread's event loop, so a plain sleep here would never see
  // it. Waiting ends after 60 seconds.
  while (!answer && timer.elapsed() < 60000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  // Status -1 keeps a timeout apart from status 0, which the tests below expect when no connection
  // came about.
  return answer.value_or(RemoteReply{-1, "no answer", {}, {}});
}

TEST(WebDavFolderTest, FilesAreWrittenOnlyOverTheTagTheyWereReadWith) {
  testing::LocalWebDavServer server;
  if (!server.Start()) GTEST_SKIP() << server.Problem();
  QUrl address(QString::fromStdString(server.Address("Tovin")));
  WebDavFolder folder(address, "reader", "secret");

  std::vector<RemoteFile> listed;
  RemoteReply list = Await([&](auto done) {
    // The inner callback copies done, because the outer lambda has returned by the time the reply
    // comes.
    folder.List([&, done](RemoteReply reply, std::vector<RemoteFile> files) {
      listed = std::move(files);
      done(std::move(reply));
    });
  });
  EXPECT_TRUE(list.Ok()) << list.status << " " << list.error;  // the folder was made
  EXPECT_TRUE(listed.empty());

  // An empty tag means "create only": the first Put succeeds, the second finds the file there and
  // gets 412.
  RemoteReply created = Await([&](auto done) { folder.Put("a.journal", "one", "", done); });
  EXPECT_TRUE(created.Ok()) << created.status;
  EXPECT_EQ(Await([&](auto done) { folder.Put("a.journal", "again", "", done); }).status, 412);
  // A file written within the last second has only a weak tag, which is no tag to write over.
  EXPECT_EQ(created.etag, "");
  // Waiting more than a second lets the following Get receive a tag that can be written over.
  QThread::msleep(1100);
  RemoteReply read = Await([&](auto done) { folder.Get("a.journal", done); });
  EXPECT_EQ(read.body, "one");
  ASSERT_FALSE(read.etag.empty());
  // Writing "two" makes read.etag stale, so "three" with the same tag gets 412 and the file keeps
  // "two".
  EXPECT_TRUE(Await([&](auto done) { folder.Put("a.journal", "two", read.etag, done); }).Ok());
  EXPECT_EQ(Await([&](auto done) { folder.Put("a.journal", "three", read.etag, done); }).status,
            412);
  EXPECT_EQ(Await([&](auto done) { folder.Get("a.journal", done); }).body, "two");
  EXPECT_EQ(Await([&](auto done) { folder.Get("missing.journal", done); }).status, 404);

  WebDavFolder wrong(address, "reader", "wrong");
  EXPECT_EQ(Await([&](auto done) { wrong.Get("a.journal", done); }).status, 401);

  server.Stop();
  RemoteReply down = Await([&](auto done) { folder.Get("a.journal", done); });
  // Without a server there is no HTTP status, so the reply carries 0 and a text in error.
  EXPECT_EQ(down.status, 0);
  EXPECT_FALSE(down.error.empty());
}

TEST(WebDavFolderTest, AServerWhoseCertificateIsNotTrustedIsRefused) {
  testing::LocalWebDavServer server;
  if (!server.Start(true)) GTEST_SKIP() << server.Problem();
  WebDavFolder folder(QUrl(QString::fromStdString(server.Address("Tovin"))), "reader", "secret");
  RemoteReply refused = Await([&](auto done) { folder.Get("a.journal", done); });
  EXPECT_EQ(refused.status, 0);
  EXPECT_NE(refused.error.find("certificate is not trusted"), std::string::npos) << refused.error;
  // The empty root shows that the refused connection left nothing on the server.
  EXPECT_TRUE(std::filesystem::is_empty(server.Root()));
}

}  // namespace
}  // namespace tovin
