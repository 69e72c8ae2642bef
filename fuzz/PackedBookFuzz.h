#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "core/BufferedFile.h"
#include "core/FileSource.h"
#include "platform/ErrorReport.h"

namespace tovin::fuzz {

// Packed books open their file by path: the fuzzer's bytes go to a file of this process.
inline std::u16string WriteBook(const std::string& bytes) {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("tovin-fuzz-book-" + std::to_string(getpid()));
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path.u16string();
}

inline void Quiet() { SetErrorSink([](const std::u16string&) {}); }

// Reads the whole text through the block cache, and seeks about in it.
inline void ReadAll(std::unique_ptr<FileSource> source) {
  const std::uint32_t size = source->Size();
  BufferedFile file(std::move(source));
  while (file.GetByte() >= 0) {
  }
  for (std::uint32_t at : {size / 2, size, size + 1, 0u}) {
    file.Seek(at);
    file.GetByte();
  }
}

}  // namespace tovin::fuzz
