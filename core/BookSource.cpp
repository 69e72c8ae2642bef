/*
 * Resolves a path to a byte source by trying it as a file, then dropping trailing components until
 * something opens; the dropped part names the member inside that archive.
 */
#include "core/BookSource.h"

#include <filesystem>
#include <system_error>

#include "platform/Utf.h"

namespace tovin {

namespace {

constexpr std::size_t kMaxPath = 4096;

}  // namespace

std::u16string FullPath(std::u16string_view path) {
  std::error_code error;
  std::filesystem::path full =
      std::filesystem::absolute(std::filesystem::path(ToUtf8Bytes(path)), error).lexically_normal();
  if (error) return std::u16string(path);
  std::u16string result = FromUtf8Bytes(full.string());
  return result.size() < kMaxPath ? result : std::u16string(path);
}

std::unique_ptr<FileSource> OpenBookSource(std::u16string_view path, ArchiveMemberOpener openMember,
                                           PackedBookReader packed) {
  std::u16string full = FullPath(path);
  std::u16string current = full;
  bool inArchive = false;
  for (;;) {
    auto file = std::make_unique<FileSource>(current);
    if (file->OpenFile()) {
      if (!inArchive) return packed ? packed(std::move(file)) : std::move(file);
      break;
    }
    std::size_t slash = current.rfind(u'/');
    // A slash at 0 would leave an empty path, so the search ends here.
    if (slash == std::u16string::npos || slash == 0) return nullptr;
    current.resize(slash);
    inArchive = true;
  }
  if (!openMember) return nullptr;
  // For "/b/a.zip/x/c.fb2" the loop stops at "/b/a.zip", and the rest, "/x/c.fb2", keeps the
  // leading slash ArchiveMemberOpener expects.
  return openMember(current, std::u16string_view(full).substr(current.size()));
}

}  // namespace tovin
