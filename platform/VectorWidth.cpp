/*
 * Chooses the scan width as the narrower of what the processor has, asked once, and a limit that
 * may change at any time. Relaxed order is enough, since the limit guards no other data.
 */
#include "platform/VectorWidth.h"

#include <algorithm>
#include <atomic>

namespace tovin {

namespace {

VectorWidth ProcessorWidth() {
#if defined(__GNUC__) && defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) return VectorWidth::Avx2;
#endif
#if defined(__SSE2__)
  return VectorWidth::Sse2;
#else
  return VectorWidth::Bytes;
#endif
}

std::atomic<VectorWidth> limit{VectorWidth::Avx2};

}  // namespace

VectorWidth ScanWidth() {
  static const VectorWidth widest = ProcessorWidth();
  return std::min(widest, limit.load(std::memory_order_relaxed));
}

void LimitScanWidth(VectorWidth width) { limit.store(width, std::memory_order_relaxed); }

}  // namespace tovin
