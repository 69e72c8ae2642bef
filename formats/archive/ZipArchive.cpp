/*
 * Presents a ZIP archive as a tree of folders and the selected member as a block-wise source.
 * ScanArchive reads the directory at the file's end and builds the tree under root_; ChangeFolder
 * moves current_ in it, and SelectMember picks a file of that folder as member_. ReadBlock and
 * Seek then serve that member, stored bytes straight from the archive and deflated ones through
 * inflater_, or through ahead_ when that was asked for. The archive's bytes come from a file it
 * owns or from a container owned elsewhere, and ReadArchive hides the difference. A new scan
 * replaces the tree, so folder and member must be chosen again.
 */
#include "formats/archive/ZipArchive.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "core/BufferedFile.h"
#include "core/CodePages.h"
#include "formats/archive/InflateAhead.h"
#include "formats/archive/InflateStream.h"
#include "formats/archive/ZipDirectory.h"
#include "formats/archive/ZipNames.h"
#include "platform/ErrorReport.h"
#include "platform/Profile.h"

namespace tovin {

// One folder or file of the tree. A folder owns its children through entries, and parent points
// back without owning; it is null for the root alone, which is where ".." is refused and
// MemberPath stops climbing.
struct ZipArchive::Node {
  Node* parent = nullptr;
  bool folder = true;
  Entries entries;                    // of a folder
  std::vector<SkippedEntry> skipped;  // of a folder
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint64_t headerOffset = 0;
  std::uint64_t dataOffset = 0;  // found when the member is selected
  std::uint64_t compressedSize = 0;
  std::uint64_t size = 0;
};

namespace {

// The parts of a stored path that name something: empty and "." parts say nothing, so an
// absolute name lands at the top. A ".." part would climb out of its folder: climbs says so.
std::vector<std::u16string> PathParts(const std::u16string& path, bool& climbs) {
  std::vector<std::u16string> parts;
  climbs = false;
  std::size_t start = 0;
  // Splits at each slash: "/a//./b" gives "a" and "b". Without a further slash end is the path's
  // length, and start then passes it and ends the loop.
  while (start <= path.size()) {
    std::size_t end = std::min(path.find(u'/', start), path.size());
    std::u16string part = path.substr(start, end - start);
    if (part == u"..") climbs = true;
    if (!part.empty() && part != u".") parts.push_back(std::move(part));
    start = end + 1;
  }
  return parts;
}

}  // namespace

ZipArchive::ZipArchive(std::unique_ptr<FileSource> archive)
    : FileSource(archive->Name(), archive->BlockSizeOf()),
      root_(std::make_unique<Node>()),
      current_(root_.get()),
      archive_(std::move(archive)) {}

// The container is not owned and must outlive this object.
ZipArchive::ZipArchive(BufferedFile& container, int blockSize)
    : FileSource(container.Source().Name(), blockSize),
      root_(std::make_unique<Node>()),
      current_(root_.get()),
      container_(&container) {}

ZipArchive::~ZipArchive() = default;

bool ZipArchive::ScanArchive() {
  root_ = std::make_unique<Node>();
  current_ = root_.get();
  listing_ = false;
  member_ = nullptr;
  const std::uint64_t fileSize = ArchiveSize();
  // The end record is searched for in the file's last kZipEndSearch bytes, or in the whole file
  // when it is shorter.
  std::vector<std::uint8_t> tail(std::min<std::uint64_t>(fileSize, kZipEndSearch));
  if (!ReadAt(fileSize - tail.size(), tail)) return false;
  std::optional<ZipEndRecord> end = FindZipEndRecord(tail, fileSize);
  if (!end) return false;
  if (end->zip64RecordOffset) {
    std::vector<std::uint8_t> record(kZip64EndRecordSize);
    if (!ReadAt(*end->zip64RecordOffset, record) || !ReadZip64EndRecord(record, *end)) return false;
  }
  // The size is a claim of the file, so it is limited before that much memory is allocated.
  if (end->directorySize > kZipMostDirectory) return false;
  std::vector<std::uint8_t> directory(end->directorySize);
  if (!ReadAt(end->directoryOffset, directory)) return false;
  auto entries = ParseZipDirectory(directory, end->directoryOffset);
  if (!entries || entries->empty()) return false;
  // Kept for Locate, which takes it as the limit for every member's data.
  directoryOffset_ = end->directoryOffset;

  const std::u16string setting = Profile::Application().GetString(u"Parameters", u"ZipEncoding");
  const std::uint8_t host = entries->front().host;
  // The second field of decoding is set for archives made on Unix, unless the setting names a code
  // page that is known.
  const bool settingNamesPage = !setting.empty() && FindCodePageByName(setting) >= 0;
  const ZipNameDecoding decoding{ZipNameCodePage(setting, host),
                                 host == kZipHostUnix && !settingNamesPage};
  for (const ZipDirectoryEntry& entry : *entries) {
    std::u16string name = DecodeZipName(entry.name, entry.flags, decoding);
    // A name ending in "/" is a folder entry; folders come from their members' paths.
    if (name.empty() || name.back() == u'/') continue;
    bool climbs = false;
    std::vector<std::u16string> parts = PathParts(name, climbs);
    if (climbs) {
      root_->skipped.push_back({std::move(name), std::u16string(kLeadsOutside)});
      continue;
    }
    if (parts.empty()) continue;
    auto member = std::make_unique<Node>();
    member->folder = false;
    member->flags = entry.flags;
    member->method = entry.method;
    member->headerOffset = entry.headerOffset;
    member->compressedSize = entry.compressedSize;
    member->size = entry.size;
    // A clash of names fails the whole scan, and the tree is emptied so that no half-built one is
    // left to browse.
    if (!AddMember(parts, std::move(member))) {
      root_ = std::make_unique<Node>();
      current_ = root_.get();
      return false;
    }
  }
  return true;
}

// Makes the missing folders on the way to the member. It fails when a part of the path is already
// a file, or when the last name is taken: "a" and "a/b" cannot both be added, in either order.
bool ZipArchive::AddMember(const std::vector<std::u16string>& parts, std::unique_ptr<Node> member) {
  Node* folder = root_.get();
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    auto [at, added] = folder->entries.try_emplace(parts[i]);
    if (added) {
      at->second = std::make_unique<Node>();
      at->second->parent = folder;
    }
    if (!at->second->folder) return false;
    folder = at->second.get();
  }
  member->parent = folder;
  return folder->entries.try_emplace(parts.back(), std::move(member)).second;
}

// Follows a path from the top if it starts with "/", otherwise from the current folder; "/a//b"
// leads to b in a. The walk uses a local pointer, so a failure leaves current_ as it was. ".."
// works as the whole path; inside a longer one it is looked up as an ordinary name and not found,
// since the scan skips such members.
bool ZipArchive::ChangeFolder(std::u16string_view path) {
  if (path.empty()) return false;
  Node* at = current_;
  if (path == u"..") {
    if (!at->parent) return false;
    at = at->parent;
  } else {
    if (path.front() == u'/') {
      at = root_.get();
      path.remove_prefix(1);
    }
    while (!path.empty()) {
      std::size_t slash = std::min(path.find(u'/'), path.size());
      std::u16string_view part = path.substr(0, slash);
      path.remove_prefix(std::min(slash + 1, path.size()));
      if (part.empty()) continue;
      auto found = at->entries.find(std::u16string(part));
      if (found == at->entries.end() || !found->second->folder) return false;
      at = found->second.get();
    }
  }
  current_ = at;
  // The list cursor points into the former folder's entries.
  listing_ = false;
  return true;
}

bool ZipArchive::SelectMember(std::u16string_view name) {
  auto found = current_->entries.find(std::u16string(name));
  if (found == current_->entries.end() || found->second->folder) return false;
  Node& member = *found->second;
  if ((member.flags & kZipFlagEncrypted) ||
      (member.method != kZipStored && member.method != kZipDeflated)) {
    ReportError(u"Unsupported ZIP member");
    return false;
  }
  if (!Locate(member)) return false;
  // Set before inflater_ is started, because MemberSize reads it.
  member_ = &member;
  storedPosition_ = 0;
  parked_ = false;
  if (member.method == kZipDeflated) {
    // Made for the first deflated member and started anew for later ones. Its offsets count from
    // the start of the member's compressed data; ReadCompressed adds where that lies in the
    // archive.
    if (!inflater_)
      inflater_ = std::make_unique<InflateStream>(
          BlockSizeOf(), [this](std::uint64_t offset, std::uint8_t* buffer, int n) {
            return ReadCompressed(offset, buffer, n);
          });
    if (ahead_) ahead_->Stop();
    inflater_->Start(member.compressedSize, MemberSize());
    if (ahead_) ahead_->SetPosition(0);
  }
  return true;
}

void ZipArchive::InflateAheadOfReads() {
  // The thread reads the archive's file itself: a container's bytes are its owner's to read.
  if (container_ || !inflater_ || ahead_) return;
  ahead_ = std::make_unique<InflateAhead>(*inflater_, BlockSizeOf());
  // Blocks may have been read from the inflater already, so counting goes on from where it stands.
  ahead_->SetPosition(inflater_->Position());
}

// Fills the whole vector or fails, in pieces of at most 1 MB because a single read may answer with
// less than was asked. An empty vector succeeds without reading.
bool ZipArchive::ReadAt(std::uint64_t offset, std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    int step = static_cast<int>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    int got = ReadArchive(offset + done, bytes.data() + done, step);
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

int ZipArchive::ReadArchive(std::uint64_t offset, std::uint8_t* buffer, int n) {
  if (container_) {
    // Tested before the cast to 32 bits, which could wrap a large offset back to a valid one.
    if (offset >= container_->Size()) return 0;
    container_->Seek(static_cast<std::uint32_t>(offset));
    return container_->Read(buffer, n);
  }
  return archive_->ReadAt(offset, buffer, n);
}

std::uint64_t ZipArchive::ArchiveSize() {
  return container_ ? container_->Size() : archive_->Extent();
}

// The data's start is worked out from the member's local header, since the name and extra field
// there vary in length.
bool ZipArchive::Locate(Node& member) {
  std::vector<std::uint8_t> header(kZipLocalHeaderSize);
  if (!ReadAt(member.headerOffset, header)) return false;
  std::optional<std::uint64_t> data = ZipDataOffset(header, member.headerOffset);
  // The data ends where the directory begins at the latest; sizes claiming more are false.
  if (!data || member.compressedSize > directoryOffset_ ||
      *data > directoryOffset_ - member.compressedSize)
    return false;
  member.dataOffset = *data;
  return true;
}

int ZipArchive::ReadCompressed(std::uint64_t offset, std::uint8_t* buffer, int n) {
  return ReadArchive(member_->dataOffset + offset, buffer, n);
}

// The size readers are offered, which can be less than the directory declares: a stored member
// declaring 500 bytes with 200 compressed ones counts as 200. A deflated member's declared size is
// kept up to kMaxSourceSize.
std::uint32_t ZipArchive::MemberSize() const {
  if (!member_) return 0;
  std::uint64_t size = std::min<std::uint64_t>(member_->size, kMaxSourceSize);
  // A stored member's bytes are its compressed bytes: it cannot hold more of them.
  if (member_->method == kZipStored) size = std::min(size, member_->compressedSize);
  return static_cast<std::uint32_t>(size);
}

void ZipArchive::BeginList() {
  listCursor_ = current_->entries.begin();
  listing_ = true;
}

bool ZipArchive::NextEntry(std::u16string& name, bool& isFolder, std::uint64_t& size) {
  // listing_ is tested first, since after a scan or a change of folder the cursor no longer
  // belongs to current_ and must not be compared. NextEntry therefore answers false until
  // BeginList is called again.
  if (!listing_ || listCursor_ == current_->entries.end()) {
    listing_ = false;
    return false;
  }
  name = listCursor_->first;
  isFolder = listCursor_->second->folder;
  size = isFolder ? 0 : listCursor_->second->size;
  ++listCursor_;
  return true;
}

const std::vector<ZipArchive::SkippedEntry>& ZipArchive::SkippedEntries() const {
  return current_->skipped;
}

bool ZipArchive::SingleMemberName(std::u16string& name) const {
  // A folder at the top counts as an entry, so one file beside one folder is no single member.
  // Members skipped for leading outside do not count.
  if (root_->entries.size() != 1 || root_->entries.begin()->second->folder) return false;
  name = root_->entries.begin()->first;
  return true;
}

// A node does not know its own name, so each parent is searched for the entry that holds it, and
// the path grows from its end: "/b.txt" first, then "/dir/b.txt". Without a member it is empty.
std::u16string ZipArchive::MemberPath() const {
  std::u16string path;
  for (const Node* node = member_; node && node->parent; node = node->parent) {
    for (const auto& [name, entry] : node->parent->entries) {
      if (entry.get() != node) continue;
      path.insert(0, u"/" + name);
      break;
    }
  }
  return path;
}

std::uint32_t ZipArchive::Size() { return MemberSize(); }

int ZipArchive::ReadBlock(std::uint8_t* buffer) {
  if (!member_ || parked_) return 0;
  if (member_->method == kZipDeflated)
    return ahead_ ? ahead_->Read(buffer) : inflater_->Read(buffer, BlockSizeOf());
  const std::uint32_t size = MemberSize();
  if (storedPosition_ >= size) return 0;
  // The last piece is cut at the member's end, since other parts of the archive follow it: 1000
  // stored bytes in blocks of 512 are asked for as 512 and 488.
  int n = static_cast<int>(std::min<std::uint32_t>(BlockSizeOf(), size - storedPosition_));
  int got = ReadCompressed(storedPosition_, buffer, n);
  storedPosition_ += static_cast<std::uint32_t>(got);
  return got;
}

void ZipArchive::Seek(std::uint32_t offset) {
  if (!member_) return;
  // Rounded down to the start of a block: with blocks of 512, offset 1000 becomes 512.
  offset -= offset % static_cast<std::uint32_t>(BlockSizeOf());
  // A reader that goes on where it is keeps what was inflated ahead for it.
  const bool moves = !ahead_ || parked_ || ahead_->Position() != offset;
  if (ahead_ && moves) ahead_->Stop();
  // At or past the end nothing is read, so nothing is inflated to get there.
  parked_ = offset >= MemberSize();
  if (parked_) return;
  if (member_->method == kZipDeflated && moves) {
    // The thread was stopped above, so the stream can be moved here; it may have run past the
    // reader, and MoveTo then brings it back.
    inflater_->MoveTo(offset);
    if (ahead_) ahead_->SetPosition(offset);
  } else if (member_->method != kZipDeflated) {
    storedPosition_ = offset;
  }
}

std::u16string ZipArchive::Describe() {
  if (!member_) return u"No open file";
  // The test for size 0 also keeps the division below from dividing by zero.
  if (member_->method == kZipStored || member_->size == 0) return u"ZIP, stored";
  char ratio[32];
  double value = static_cast<double>(member_->compressedSize) / member_->size;
  // 250 bytes compressed from 1000 show as 0.25. Even a 64-bit quotient of 20 digits with its two
  // decimals fits into ratio.
  auto result = std::to_chars(ratio, ratio + sizeof ratio, value, std::chars_format::fixed, 2);
  return u"ZIP, deflated (" + std::u16string(ratio, result.ptr) + u")";
}

// The archive returned owns the opened file but has not been scanned: until ScanArchive succeeds
// its tree is empty and no member can be selected.
std::unique_ptr<ZipArchive> OpenZipFile(const std::u16string& path, int blockSize) {
  auto file = std::make_unique<FileSource>(path, blockSize);
  if (!file->OpenFile()) return nullptr;
  return std::make_unique<ZipArchive>(std::move(file));
}

}  // namespace tovin
