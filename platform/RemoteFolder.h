#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tovin {

// What a server answered: the HTTP status (0 when no answer came at all: no network, a refused
// or untrusted connection, a timeout), a message for the person when it failed, the file's
// version tag and its bytes.
struct RemoteReply {
  int status = 0;
  std::string error;
  std::string etag;
  std::string body;

  bool Ok() const { return status >= 200 && status < 300; }
};

struct RemoteFile {
  std::string name;
  std::string etag;
};

// A folder of files on a server that tags every version of a file (a WebDAV collection), used
// one request at a time; every answer comes later, through its callback, on the thread that
// asked, so the window never waits on the network.
class RemoteFolder {
 public:
  virtual ~RemoteFolder() = default;

  using Done = std::function<void(RemoteReply)>;
  // Makes the folder when it is missing, then lists the files in it with their tags.
  virtual void List(std::function<void(RemoteReply, std::vector<RemoteFile>)> done) = 0;
  virtual void Get(const std::string& name, Done done) = 0;
  // Writes the file only if it still has the tag ifMatch, or, with an empty ifMatch, only if it
  // does not exist yet, or, with "*", only if it exists; otherwise the answer is 412 and nothing
  // is written.
  virtual void Put(const std::string& name, std::string body, const std::string& ifMatch,
                   Done done) = 0;
};

}  // namespace tovin
