/*
 * Takes an empty ReadProblem as success; any other text is printed to stderr and gives false.
 */
#include "tools/StoreReading.h"

#include <cstdio>

#include "platform/SettingsStore.h"
#include "platform/Utf.h"

namespace tovin::tool {

bool ReadableStore(const SettingsStore& store) {
  if (store.ReadProblem().empty()) return true;
  std::fprintf(stderr, "tovin: %s\n", ToUtf8(store.ReadProblem()).c_str());
  return false;
}

}  // namespace tovin::tool
