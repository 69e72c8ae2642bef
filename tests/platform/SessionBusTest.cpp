/*
 * Checks when SessionBusOverride answers nothing, because a bus address is named or the runtime
 * folder offers a bus socket, and when it answers "disabled:". Real folders, one with a socket and
 * one with a plain file, are prepared first, and a table of cases then runs the function against
 * them.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "fakes/TempDir.h"
#include "platform/SessionBus.h"

namespace tovin {
namespace {

// A listening socket at path, as a session's bus daemon leaves in the runtime folder.
class ListeningSocket {
 public:
  explicit ListeningSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and the copy stops one byte short, so sun_path always ends in a
    // null; a longer path would be cut.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // Binding is what makes the socket file appear at path.
    bound_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~ListeningSocket() { ::close(fd_); }
  bool Bound() const { return bound_; }

 private:
  int fd_;
  bool bound_ = false;
};

TEST(SessionBusTest, ABusIsRefusedOnlyWhereNoneIsNamedOrOffered) {
  testing::TempDir withBus, withFile, empty;
  ListeningSocket socket(withBus.File("bus").string());
  ASSERT_TRUE(socket.Bound());
  std::ofstream(withFile.File("bus")) << "not a socket";
  // The cases hold bare pointers into these strings, which must therefore outlive the loop.
  const std::string bus = withBus.Path(), file = withFile.Path(), none = empty.Path();
  const struct {
    const char* what;
    const char* address;
    const char* runtime;
    std::optional<std::string> expected;
  } cases[] = {
      {"named", "unix:path=/run/user/1000/bus", nullptr, std::nullopt},
      {"named and offered", "unix:path=/x", bus.c_str(), std::nullopt},
      {"offered in the runtime folder", nullptr, bus.c_str(), std::nullopt},
      {"an empty name, offered", "", bus.c_str(), std::nullopt},
      {"a file that is no socket", nullptr, file.c_str(), "disabled:"},
      {"a runtime folder without one", nullptr, none.c_str(), "disabled:"},
      {"no runtime folder", nullptr, nullptr, "disabled:"},
      {"empty names", "", "", "disabled:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SessionBusOverride(c.address, c.runtime), c.expected);
  }
}

}  // namespace
}  // namespace tovin
