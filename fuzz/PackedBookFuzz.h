#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/BufferedFile.h"
#include "core/FileSource.h"
#include "fakes/MemorySource.h"
#include "platform/ErrorReport.h"

namespace tovin::fuzz {

// The fuzzer's bytes as a packed book's bytes, read in blocks of 8192.
inline std::unique_ptr<FileSource> PackedBytes(std::string bytes) {
  return std::make_unique<testing::MemorySource>(std::move(bytes), 8192);
}

inline void Quiet() {
  SetErrorSink([](const std::u16string&) {});
}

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
