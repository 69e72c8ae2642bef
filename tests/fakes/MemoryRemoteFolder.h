/*
 * Plays a server folder by keeping its files in a map and calling done before each request
 * returns. List, Get and Put first log themselves in requests, then let Failed answer if a status
 * waits for that kind, and only after that look at files. Tests set up and inspect the public
 * members directly, between requests or from the beforePut hook.
 */
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/RemoteFolder.h"

namespace tovin::testing {

// A WebDAV folder in memory. Each file's tag changes with every write; `fail` answers a request
// in the server's stead when it gives a status.
class MemoryRemoteFolder : public RemoteFolder {
 public:
  void List(std::function<void(RemoteReply, std::vector<RemoteFile>)> done) override {
    requests.push_back("LIST");
    if (RemoteReply failed; Failed("LIST", failed)) return done(failed, {});
    std::vector<RemoteFile> listing;
    for (const auto& [name, file] : files) listing.push_back({name, file.tag});
    done(RemoteReply{207, {}, {}, {}}, listing);
  }
  void Get(const std::string& name, Done done) override {
    requests.push_back("GET " + name);
    if (RemoteReply failed; Failed("GET", failed)) return done(failed);
    auto file = files.find(name);
    if (file == files.end()) return done(RemoteReply{404, "Not Found", {}, {}});
    done(RemoteReply{200, {}, file->second.tag, file->second.body});
  }
  void Put(const std::string& name, std::string body, const std::string& ifMatch,
           Done done) override {
    requests.push_back("PUT " + name);
    if (RemoteReply failed; Failed("PUT", failed)) return done(failed);
    // The hook runs before the lookup, so a file it writes or removes counts in the ifMatch check
    // below. It is emptied before it is called, which lets it call Put itself without running
    // again.
    if (beforePut) std::exchange(beforePut, nullptr)();
    auto file = files.find(name);
    // With an empty ifMatch the name must still be free; "*" accepts whatever file is there, and
    // another value must equal the stored tag.
    bool matches = ifMatch.empty()
                       ? file == files.end()
                       : file != files.end() && (ifMatch == "*" || file->second.tag == ifMatch);
    if (!matches) return done(RemoteReply{412, "Precondition Failed", {}, {}});
    // Refused writes never reach the counter, so tags number the accepted ones.
    std::string tag = "\"" + std::to_string(++writes) + "\"";
    files[name] = {std::move(body), tag};
    done(RemoteReply{201, {}, tag, {}});
  }

  struct File {
    std::string body;
    std::string tag;
  };
  std::map<std::string, File> files;
  std::map<std::string, int> fail;  // request kind -> status for its next request
  std::function<void()> beforePut;  // runs once, just before the next write lands
  std::vector<std::string> requests;
  int writes = 0;

 private:
  bool Failed(const std::string& kind, RemoteReply& reply) {
    auto status = fail.find(kind);
    if (status == fail.end()) return false;
    reply = RemoteReply{status->second, "injected", {}, {}};
    fail.erase(status);
    return true;
  }
};

}  // namespace tovin::testing
