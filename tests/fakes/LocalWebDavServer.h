#pragma once

#include <filesystem>
#include <string>

#include "fakes/TempDir.h"

namespace tovin::testing {

// A WebDAV server on this machine for the tests: Apache with mod_dav on a free port of
// 127.0.0.1, serving a fresh folder to the user "reader" with the password "secret". Start
// answers false (and Problem why) where Apache is not installed.
class LocalWebDavServer {
 public:
  LocalWebDavServer() = default;
  ~LocalWebDavServer();
  LocalWebDavServer(const LocalWebDavServer&) = delete;
  LocalWebDavServer& operator=(const LocalWebDavServer&) = delete;

  // Starts the server; again after Stop, on the same port and folder. With https, it speaks
  // HTTPS with a certificate it made itself, which nobody trusts.
  bool Start(bool https = false);
  void Stop();

  // "http://127.0.0.1:PORT/folder".
  std::string Address(const std::string& folder) const;
  const std::string& Problem() const { return problem_; }
  // Where the server keeps the files it is sent.
  std::filesystem::path Root() const { return dir_.Path() / "root"; }

 private:
  bool Configure(bool https);
  bool Launch();
  bool Fail(const std::string& why);

  TempDir dir_;
  int port_ = 0;
  int pid_ = 0;
  bool https_ = false;
  std::string problem_;
};

}  // namespace tovin::testing
