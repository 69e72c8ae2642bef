/*
 * Measures allocations through the sanitizer's malloc hook, which feeds process-wide atomics while
 * watching is set. The constructor clears the figures and starts the watch, the destructor ends
 * it, and without the sanitizer the figures stay 0.
 */
#include "fakes/LargestAllocation.h"

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer by this macro, clang by the feature test below.
#define TOVIN_MALLOC_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVIN_MALLOC_HOOKS 1
#endif
#endif

#ifdef TOVIN_MALLOC_HOOKS
// The sanitizer runtime's own entry point (its header comes with clang only).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace tovin::testing {

namespace {

std::atomic<bool> watching{false};
std::atomic<std::size_t> largest{0};
std::atomic<std::size_t> total{0};

#ifdef TOVIN_MALLOC_HOOKS
// Runs inside malloc on whichever thread allocates, so it touches only atomics and must not
// allocate itself.
void OnMalloc(const volatile void*, std::size_t size) {
  if (!watching.load(std::memory_order_relaxed)) return;
  total.fetch_add(size, std::memory_order_relaxed);
  std::size_t seen = largest.load(std::memory_order_relaxed);
  // A failed exchange reloads seen: if another thread has just stored 300, a size of 200 ends the
  // loop.
  while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
}
void OnFree(const volatile void*) {}

// The hooks stay installed for the process: the sanitizer keeps only a few slots.
bool InstallHooks() { return __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0; }
#else
bool InstallHooks() { return false; }
#endif

}  // namespace

LargestAllocation::LargestAllocation() {
  largest = 0;
  total = 0;
  // Set last, after the figures are cleared, so that no allocation is counted and then wiped.
  watching = Watching();
}

LargestAllocation::~LargestAllocation() { watching = false; }

bool LargestAllocation::Watching() {
  static const bool installed = InstallHooks();
  return installed;
}

std::size_t LargestAllocation::Largest() const { return largest; }

std::size_t LargestAllocation::Total() const { return total; }

}  // namespace tovin::testing
