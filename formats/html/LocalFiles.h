#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/epub/ResourceReader.h"

namespace tovin {

// The files of the folder an HTML book lies in and the folders below it, by their paths from
// that folder. A path that leads out of the folder, also through a symbolic link, is never
// read, nor anything but a regular file.
class LocalFiles final : public ResourceReader {
 public:
  // The folder's path as bytes.
  explicit LocalFiles(std::string folder);
  bool Read(std::string_view path, std::uint32_t limit, std::vector<std::uint8_t>& bytes) override;

 private:
  std::string folder_;  // made real, empty when it is not there
};

}  // namespace tovin
