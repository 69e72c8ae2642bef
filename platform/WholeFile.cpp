/*
 * Reads and writes files whole. A write goes to a temporary file in the target's own folder,
 * because a rename replaces the target in one step only within one file system.
 */
#include "platform/WholeFile.h"

#include <unistd.h>

#include <fstream>
#include <string>
#include <system_error>

namespace tovin {

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  // A file that has shrunk since its size was taken fails here, rather than giving a tail of
  // zeros.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return bytes;
}

bool WriteWholeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::path temporary = path;
  std::string suffix = ".part-";
  suffix += std::to_string(::getpid());
  temporary += suffix;
  std::error_code error;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing writes out what is still buffered, so a full disk may show only now; the test has to
    // come after it.
    out.close();
    if (!out) {
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  std::filesystem::rename(temporary, path, error);
  if (!error) return true;
  std::filesystem::remove(temporary, error);
  return false;
}

}  // namespace tovin
