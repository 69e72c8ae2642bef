/*
 * Runs a private Apache with WebDAV on the loopback address, its configuration, passwords and logs
 * in a temporary folder. Start configures the server while it has no port yet, then launches it
 * and waits until it accepts connections. Failures go through Fail, which keeps the reason and
 * stops whatever is running. pid_ is nonzero only while there is a child process to stop and reap,
 * and the destructor stops it too.
 */
#include "fakes/LocalWebDavServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

extern char** environ;

namespace tovin::testing {

namespace {

constexpr const char* kApache = "/usr/sbin/apache2";
constexpr const char* kHtpasswd = "/usr/bin/htpasswd";

// Returns the child's process id, or 0 when it could not be started. The PATH is not searched, so
// the first argument must be a full path. The caller has to wait for the child.
int Spawn(std::vector<std::string> args, bool quiet) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  std::vector<char*> argv;
  // These pointers lead into args, which is the function's own copy and outlives the spawn call.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed ? 0 : pid;
}

// Tells only that something accepts a connection on the port; no request is sent.
bool Answers(int port) {
  int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool connected = connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(socket);
  return connected;
}

// Binding to port 0 lets the system pick a free one, which getsockname then reads back. The socket
// is closed so that Apache can take the port; 0 means failure.
int FreePort() {
  int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(socket);
  return port;
}

}  // namespace

LocalWebDavServer::~LocalWebDavServer() { Stop(); }

// Returns false so that callers can report and leave in one statement.
bool LocalWebDavServer::Fail(const std::string& why) {
  problem_ = why;
  Stop();
  return false;
}

bool LocalWebDavServer::Configure(bool https) {
  if (access(kApache, X_OK) != 0 || access(kHtpasswd, X_OK) != 0)
    return Fail("apache2 is not installed");
  port_ = FreePort();
  if (!port_) return Fail("no free port");
  std::string dir = dir_.Path().string();
  std::filesystem::create_directories(Root());
  int htpasswd = Spawn({kHtpasswd, "-bcB", dir + "/passwd", "reader", "secret"}, true);
  int status = 0;
  // A nonzero status covers both an error exit and death by a signal.
  if (!htpasswd || waitpid(htpasswd, &status, 0) != htpasswd || status != 0)
    return Fail("htpasswd failed");
  // Started as root, Apache serves as "nobody", who must be able to write the folder.
  bool root = geteuid() == 0;
  if (root) {
    std::filesystem::permissions(dir_.Path(), std::filesystem::perms::all);
    std::filesystem::permissions(Root(), std::filesystem::perms::all);
  }
  std::ofstream config(dir + "/httpd.conf");
  config << "ServerRoot /usr/lib/apache2\nServerName localhost\n"
         << "Listen 127.0.0.1:" << port_ << "\nPidFile " << dir << "/httpd.pid\n"
         << "ErrorLog " << dir << "/error.log\n";
  for (const char* module : {"mpm_event", "authz_core", "authz_user", "authn_core", "authn_file",
                             "auth_basic", "dav", "dav_fs"})
    config << "LoadModule " << module << "_module modules/mod_" << module << ".so\n";
  if (root) config << "User nobody\nGroup nogroup\n";
  if (https) {
    // Makes a self-signed certificate and an unencrypted key, so that Apache can start without
    // asking for a passphrase.
    int openssl =
        Spawn({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
               "-subj", "/CN=localhost", "-keyout", dir + "/key.pem", "-out", dir + "/cert.pem"},
              true);
    int status = 0;
    if (!openssl || waitpid(openssl, &status, 0) != openssl || status != 0)
      return Fail("openssl could not make a certificate");
    config << "LoadModule socache_shmcb_module modules/mod_socache_shmcb.so\n"
           << "LoadModule ssl_module modules/mod_ssl.so\nSSLEngine on\n"
           << "SSLCertificateFile " << dir << "/cert.pem\nSSLCertificateKeyFile " << dir
           << "/key.pem\n";
  }
  config << "DAVLockDB " << dir << "/DAVLock\nDocumentRoot " << Root().string() << "\n"
         << "<Directory " << Root().string() << ">\nDav On\nAuthType Basic\nAuthName sync\n"
         << "AuthUserFile " << dir << "/passwd\nRequire valid-user\n</Directory>\n";
  // Stream errors stick, so this one check also covers a failed opening and the writes before it.
  return static_cast<bool>(config.flush()) || Fail("cannot write the configuration");
}

bool LocalWebDavServer::Launch() {
  // FOREGROUND keeps Apache from detaching, so pid_ is the server itself and can be waited for and
  // signalled.
  pid_ = Spawn({kApache, "-f", (dir_.Path() / "httpd.conf").string(), "-DFOREGROUND"}, true);
  if (!pid_) return Fail("apache2 did not start");
  // Up to 200 tries 25 ms apart, about five seconds.
  for (int tries = 0; tries < 200; ++tries) {
    if (Answers(port_)) return true;
    int status = 0;
    // The server has exited and is reaped here, so pid_ is cleared lest Stop signal a process id
    // that is no longer ours.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = 0;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  // Only the log's end is reported: of 5000 characters, the last 2000. An unreadable log adds
  // nothing.
  std::ifstream log(dir_.Path() / "error.log");
  std::string text((std::istreambuf_iterator<char>(log)), {});
  return Fail("apache2 does not answer: " +
              text.substr(text.size() > 2000 ? text.size() - 2000 : 0));
}

bool LocalWebDavServer::Start(bool https) {
  // Once a port is chosen, a later Start launches again with the same port, files and
  // configuration. It should therefore pass the same https, which Address goes by.
  if (port_ == 0 && !Configure(https)) return false;
  https_ = https;
  return Launch();
}

void LocalWebDavServer::Stop() {
  if (!pid_) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // Gives the server about ten seconds to end by itself. The waitpid that finds it ended also
  // reaps it.
  for (int tries = 0; tries < 400 && waitpid(pid_, &status, WNOHANG) == 0; ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  // 0 means still running. After a reaping in the loop the call returns -1 instead, so no kill is
  // sent.
  if (waitpid(pid_, &status, WNOHANG) == 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  pid_ = 0;
}

std::string LocalWebDavServer::Address(const std::string& folder) const {
  return (https_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + "/" +
         folder;
}

}  // namespace tovin::testing
