#pragma once

namespace tovin {

// The widest vector instructions the byte scans of book text use, narrowest first.
enum class VectorWidth {
  Bytes,  // one byte at a time, as on a processor without vector units
  Sse2,   // 16 bytes at a time
  Avx2,   // 32 bytes at a time
};

// What the scans use: the processor's widest, or narrower once limited.
VectorWidth ScanWidth();
// Limits the scans chosen from now on to width at most, so that a test can run each narrower
// path through the same cases; Avx2 lifts the limit.
void LimitScanWidth(VectorWidth width);

}  // namespace tovin
