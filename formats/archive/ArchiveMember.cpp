/*
 * Opens one member of a ZIP archive as a readable source, and finds the path by which the sole
 * member of an archive is opened. Both jobs scan the archive first, since folders and members are
 * looked up in the tree the scan builds.
 */
#include "formats/archive/ArchiveMember.h"

#include "formats/archive/ZipArchive.h"

namespace tovin {

bool IsZipName(std::u16string_view path) {
  if (path.size() < 5) return false;
  std::u16string_view tail = path.substr(path.size() - 4);
  const char16_t* zip = u".zip";
  for (std::size_t i = 0; i < 4; ++i) {
    char16_t c = tail[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != zip[i]) return false;
  }
  return true;
}

std::unique_ptr<FileSource> OpenArchiveMember(const std::u16string& archivePath,
                                              std::u16string_view memberPath) {
  std::unique_ptr<ZipArchive> archive = OpenZipFile(archivePath);
  if (!archive || !archive->ScanArchive()) return nullptr;
  std::size_t slash = memberPath.rfind(u'/');
  if (slash == std::u16string_view::npos) return nullptr;
  // For "/name" slash is 0 and the top folder, current after a scan, is kept: ChangeFolder refuses
  // an empty path.
  if (slash > 0 && !archive->ChangeFolder(memberPath.substr(0, slash))) return nullptr;
  if (!archive->SelectMember(memberPath.substr(slash + 1))) return nullptr;
  // Follows SelectMember, which makes the inflater this call needs.
  archive->InflateAheadOfReads();
  return archive;
}

std::u16string SingleMemberPath(std::u16string_view path) {
  std::u16string result(path);
  if (!IsZipName(path)) return result;
  std::unique_ptr<ZipArchive> archive = OpenZipFile(result);
  std::u16string name;
  if (archive && archive->ScanArchive() && archive->SingleMemberName(name)) result += u"/" + name;
  return result;
}

}  // namespace tovin
