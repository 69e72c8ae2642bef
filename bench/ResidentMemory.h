#pragma once

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace tovin::bench {

// The process's resident memory in bytes (0 when it cannot be read).
inline long ResidentBytes() {
  long pages = 0;
  long resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

// The bytes the allocator has handed out and not had back. Unlike the resident size, this grows
// with what an object holds even when it reuses memory the process freed before.
inline long HeapBytesInUse() {
  struct mallinfo2 info = mallinfo2();
  return static_cast<long>(info.uordblks + info.hblkhd);
}

}  // namespace tovin::bench
