/*
 * Ends a command quickly by leaving its memory to the system, except in builds with the address
 * sanitizer.
 */
#include "tools/ProcessEnd.h"

#include <cstdio>
#include <cstdlib>

namespace tovin::tool {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kTeardownChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kTeardownChecked = true;
#else
constexpr bool kTeardownChecked = false;
#endif
#else
constexpr bool kTeardownChecked = false;
#endif

}  // namespace

int EndProcess(int status) {
  if (kTeardownChecked) return status;
  // _Exit does not flush stdio buffers, so output still waiting in them would be lost without
  // this.
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace tovin::tool
