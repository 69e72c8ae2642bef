#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/FileSource.h"

namespace tovin {

class BufferedFile;
class InflateAhead;
class InflateStream;

// A ZIP archive: its folder tree read once from the central directory, moves between folders
// and listing, and, once a member is selected, the member's uncompressed bytes as a FileSource,
// so every reader works on archive members unchanged. Members are stored or deflated; a seek
// inside a deflated member resumes from the nearest inflate checkpoint.
//
// Every failure is only false; the caller says "Invalid or unsupported ZIP file" or that the
// book did not open. Only running out of memory throws (std::bad_alloc), for the folder tree,
// the directory read whole or an inflater. Selecting an encrypted member, or one packed by a method
// other than storing and deflating, also reports "Unsupported ZIP member". CRC-32 values are not
// checked.
class ZipArchive final : public FileSource {
 public:
  // An entry left out of the folder tree and never opened: its stored path and why.
  struct SkippedEntry {
    std::u16string name;
    std::u16string reason;
  };
  // Why an entry whose name has a ".." part is skipped.
  static constexpr std::u16string_view kLeadsOutside =
      u"Skipped: its name leads out of the archive";

  // An archive whose bytes archive holds (the archive file, opened, or bytes in memory), read
  // through it at random; its name and block size are the archive's. The tree is empty until
  // ScanArchive.
  explicit ZipArchive(std::unique_ptr<FileSource> archive);
  // An archive whose bytes are those container presents (a member of another archive, say),
  // read through it at random; container outlives the archive.
  explicit ZipArchive(BufferedFile& container, int blockSize = BlockSize());
  ~ZipArchive() override;

  // Reads the central directory, of 32-bit or 64-bit records, and builds the folder tree; the
  // current folder is then the top. Fails for a file that is not an archive, a truncated one,
  // one whose directory claims more than kZipMostDirectory bytes, or one that holds two entries
  // of the same path.
  bool ScanArchive();

  // ".." is the parent folder (false at the top); otherwise a path of folder names split at "/",
  // from the top when it begins with "/", else from the current folder. A missing part, or one
  // naming a member, fails and leaves the current folder as it was.
  bool ChangeFolder(std::u16string_view path);
  // Makes the member of the current folder with exactly that name the source's bytes, from
  // their start.
  bool SelectMember(std::u16string_view name);
  // A deflated member read from start to end, as a book is parsed, is inflated ahead of the
  // reads on a second thread (InflateAhead); for an archive of its own file only.
  void InflateAheadOfReads();

  // The current folder's entries in name order; size is a member's uncompressed size.
  void BeginList();
  bool NextEntry(std::u16string& name, bool& isFolder, std::uint64_t& size);
  // The entries of the current folder left out of the tree: at the top, those whose names
  // climb out of the archive; none elsewhere.
  const std::vector<SkippedEntry>& SkippedEntries() const;
  // True, with its name, when the top folder holds exactly one entry and it is a member.
  bool SingleMemberName(std::u16string& name) const;
  // The selected member's path from the top ("/dir/name"), empty when none is selected.
  std::u16string MemberPath() const;

  std::uint32_t Size() override;
  int ReadBlock(std::uint8_t* buffer) override;
  void Seek(std::uint32_t offset) override;
  // "No open file", "ZIP, stored" (also for an empty member) or "ZIP, deflated (0.37)", the
  // compressed size over the uncompressed one.
  std::u16string Describe() override;

 private:
  struct Node;
  using Entries = std::map<std::u16string, std::unique_ptr<Node>>;

  bool AddMember(const std::vector<std::u16string>& parts, std::unique_ptr<Node> member);
  // Reads bytes.size() bytes of the file at offset; false when fewer are there.
  bool ReadAt(std::uint64_t offset, std::vector<std::uint8_t>& bytes);
  // Up to n bytes of the archive's bytes at offset; fewer at their end or on an error.
  int ReadArchive(std::uint64_t offset, std::uint8_t* buffer, int n);
  std::uint64_t ArchiveSize();
  bool Locate(Node& member);
  int ReadCompressed(std::uint64_t offset, std::uint8_t* buffer, int n);
  std::uint32_t MemberSize() const;

  std::unique_ptr<Node> root_;
  Node* current_;
  Entries::const_iterator listCursor_;
  bool listing_ = false;
  Node* member_ = nullptr;
  std::unique_ptr<InflateStream> inflater_;
  std::unique_ptr<FileSource> archive_;
  BufferedFile* container_ = nullptr;  // or the archive's bytes
  std::uint64_t directoryOffset_ = 0;
  std::uint32_t storedPosition_ = 0;  // the next byte of a stored member
  bool parked_ = false;               // moved to the member's end: nothing more to read
  // Of a member read as a book; last, so that its thread stops before what it reads goes.
  std::unique_ptr<InflateAhead> ahead_;
};

// The ZIP file at path opened for reading as an archive; nothing when it cannot be opened.
std::unique_ptr<ZipArchive> OpenZipFile(const std::u16string& path, int blockSize = BlockSize());

}  // namespace tovin
