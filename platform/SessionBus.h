#pragma once

#include <optional>
#include <string>

namespace tovin {

// The session bus address to give the D-Bus library, or nothing when the session names one
// (DBUS_SESSION_BUS_ADDRESS) or offers one (a socket "bus" in the runtime folder). Without either,
// the library would start a bus of its own by X11 autolaunch and keep the window waiting for it at
// the first show and again at exit; such a bus holds no service the reader uses (no screen saver,
// no accessibility registry), so the address given is one that fails at once.
std::optional<std::string> SessionBusOverride(const char* address, const char* runtimeDirectory);

// Applies SessionBusOverride to this process's environment. Called before the toolkit starts and
// after the runtime folder is settled.
void AvoidStartingASessionBus();

}  // namespace tovin
