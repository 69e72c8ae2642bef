#pragma once

namespace tovin {
class SettingsStore;
}

namespace tovin::tool {

// Whether the store's settings could be read; when not, says why on stderr.
bool ReadableStore(const SettingsStore& store);

}  // namespace tovin::tool
