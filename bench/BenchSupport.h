#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tovin::bench {

// Where benchmarks keep the books they make: TOVIN_BENCH_WORK, else the temporary folder.
inline std::filesystem::path WorkDir() {
  const char* work = std::getenv("TOVIN_BENCH_WORK");
  return work ? work : std::filesystem::temp_directory_path();
}

inline double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The bytes as a file of the work folder.
inline std::filesystem::path Write(const std::string& name, const std::string& bytes) {
  std::filesystem::path path = WorkDir() / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

}  // namespace tovin::bench
