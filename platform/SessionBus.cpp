#include "platform/SessionBus.h"

#include <sys/stat.h>

#include <cstdlib>

namespace tovin {

namespace {

// An address of a transport the library does not know: connecting fails without starting anything.
constexpr char kNoBus[] = "disabled:";

bool IsSocket(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

std::optional<std::string> SessionBusOverride(const char* address, const char* runtimeDirectory) {
  if (address && *address) return std::nullopt;
  if (runtimeDirectory && *runtimeDirectory && IsSocket(std::string(runtimeDirectory) + "/bus"))
    return std::nullopt;
  return kNoBus;
}

void AvoidStartingASessionBus() {
  if (std::optional<std::string> address = SessionBusOverride(
          std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR")))
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
}

}  // namespace tovin
