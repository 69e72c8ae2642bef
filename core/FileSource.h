#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/MappedFile.h"

namespace tovin {

// The block size of all book file input, from the setting "FileBufSize" (default 16384): below
// 16384 it is 8192; otherwise the largest power of two not above the value, at most 1048576.
int BlockSizeForSetting(std::int32_t value);
// The process-wide block size: fixed by SetBlockSize at start-up, or read from the setting at
// the first call. A new "FileBufSize" takes effect at the next start.
int BlockSize();
void SetBlockSize(int blockSize);

// The most bytes a source presents: paragraph offsets and character positions are ints, so the
// part of a file beyond 2 GB - 1 is not read.
inline constexpr std::uint32_t kMaxSourceSize = 0x7FFFFFFF;

// A book file read in blocks. The base class reads a plain file; archive members, Palm DOC and
// TCR books derive from it and present their decoded bytes through Size, ReadBlock and Seek,
// reading the file underneath with the raw operations.
//
// Failures: opening fails silently (the opener then tries the archive the path lies in) and,
// once failed, fails at once for good. A read, seek or size error is reported to the user once
// per source, as the file name, ": " and the system's text. When the device holding the file has
// gone (EIO, ENODEV, ENXIO, ESTALE) the file is reopened once at the same place and the call
// repeated; when the reopen fails, "Can't reopen file." is reported every time.
class FileSource {
 public:
  // Does not open. The block size is fixed for the source's life.
  explicit FileSource(std::u16string path, int blockSize = BlockSize());
  virtual ~FileSource();
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // Bytes presented, at most kMaxSourceSize; 0 after an error.
  virtual std::uint32_t Size();
  // Reads one block (BlockSizeOf() bytes, fewer at the end) at the current position into
  // buffer, which holds at least a block; returns the count, 0 at the end or on error.
  virtual int ReadBlock(std::uint8_t* buffer);
  // Reads up to count whole blocks at the current position into buffer (room for them all) in
  // as few calls as the source allows; fewer only at the end or on error. A plain file takes
  // them in one read, a source that presents decoded bytes block by block.
  int ReadBlocks(std::uint8_t* buffer, int count);
  // The whole of a plain file mapped into memory (Size() bytes), for reading it front to back
  // without copies; null for a source of another kind, an empty file or when the system
  // refuses. A file cut short while mapped reads as zeros from the cut (MappedFile::CutAt).
  // Given over, a block of the caller's that holds Size() bytes, the file is mapped onto it
  // (MappedFile's over form).
  std::unique_ptr<MappedFile> MapWhole(void* over = nullptr);
  // Moves the current position to an absolute offset.
  virtual void Seek(std::uint32_t offset);
  // Up to n bytes from offset on of the bytes underneath, for a reader that reads them at random
  // (an archive): a plain file's own, past kMaxSourceSize too, or those another source presents.
  // Fewer at their end, 0 on an error; the current position is then anywhere.
  int ReadAt(std::uint64_t offset, std::uint8_t* buffer, int n);
  // How far ReadAt reaches.
  std::uint64_t Extent();
  // The "Compression" line of the file information: "None" for a plain file.
  virtual std::u16string Describe();

  // Opens the path for reading (it must exist and be a regular file) and moves to the
  // remembered position, so a reopen continues where reading stopped.
  bool OpenFile();
  bool IsOpen() const { return fd_ >= 0; }
  // A file read as it lies, not a source of another kind presenting decoded bytes (an archive
  // member, a packed book): only such a file can be read in large runs or mapped.
  bool IsPlainFile() const { return typeid(*this) == typeid(FileSource); }
  const std::u16string& Name() const { return name_; }
  int BlockSizeOf() const { return blockSize_; }
  std::uint32_t Position() const {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(position_, kMaxSourceSize));
  }

 protected:
  enum class SeekFrom { Start, Current, End };
  // Sets the file pointer and remembers the resulting position; on error the position stays.
  void RawSeek(std::int64_t offset, SeekFrom from);
  // Reads up to n bytes at the position and advances it; returns the count (0 on error).
  int RawRead(std::uint8_t* buffer, int n);
  // The size of the file underneath (0 on error).
  std::uint64_t RawSize();
  // The offset in the file underneath, which may lie beyond what a source presents.
  std::uint64_t RawPosition() const { return position_; }

 private:
  // Handles a failed raw call: true when the device had gone, the file was reopened and the
  // call should be made again.
  bool RecoverFrom(int error, bool retried);
  void ReportOnce(int error);

  std::u16string name_;
  int fd_ = -1;
  int blockSize_;
  std::uint64_t position_ = 0;
  bool openFailed_ = false;
  bool errorShown_ = false;
};

}  // namespace tovin
