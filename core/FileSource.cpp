/*
 * Presents a file as a byte source read in blocks over a POSIX descriptor. Reads, seeks and size
 * queries of a plain file come down to RawRead, RawSeek and RawSize, which keep position_ and hand
 * a failed call to RecoverFrom; that either reopens the file through OpenFile, which restores
 * position_, or reports the error. OpenFile must succeed first, since without a descriptor the raw
 * calls quietly give 0 or do nothing. ReadBlocks and ReadAt go straight to the raw calls for a
 * plain file and through the virtual block calls for a derived source.
 */
#include "core/FileSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/ErrorReport.h"
#include "platform/Profile.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

constexpr int kSmallestBlock = 8192;
constexpr int kLargestBlock = 1024 * 1024;

// Read by every thread that opens a file, so that a worker which is the first to ask gets the
// size the others get; the setting itself is read by one thread at a time.
std::atomic<int> processBlockSize = 0;
std::mutex blockSizeReading;

// The errors by which a removed storage card or a lost network share shows itself.
bool DeviceGone(int error) {
  return error == EIO || error == ENODEV || error == ENXIO || error == ESTALE;
}

}  // namespace

int BlockSizeForSetting(std::int32_t value) {
  if (value < 16384) return kSmallestBlock;
  // A setting of 50000 gives 32768: 16384 doubles once, and 65536 would exceed the value. Testing
  // size against kLargestBlock first ends the doubling at 1048576, long before size * 2 could
  // overflow.
  int size = 16384;
  while (size < kLargestBlock && size * 2 <= value) size *= 2;
  return size;
}

int BlockSize() {
  if (const int size = processBlockSize.load(std::memory_order_acquire)) return size;
  std::lock_guard lock(blockSizeReading);
  // Checked again under the lock, because another thread may have stored the size while this one
  // waited. Zero stands for "not yet known".
  if (processBlockSize.load(std::memory_order_relaxed) == 0)
    processBlockSize.store(
        BlockSizeForSetting(Profile::Application().GetInt(u"Parameters", u"FileBufSize", 16384)),
        std::memory_order_release);
  return processBlockSize.load(std::memory_order_relaxed);
}

void SetBlockSize(int blockSize) { processBlockSize.store(blockSize, std::memory_order_release); }

// The lower bound of 1 matters to ReadAt, which divides by the block size.
FileSource::FileSource(std::u16string path, int blockSize)
    : name_(std::move(path)), blockSize_(std::clamp(blockSize, 1, kLargestBlock)) {}

FileSource::~FileSource() {
  if (fd_ >= 0) ::close(fd_);
}

std::uint32_t FileSource::Size() {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(RawSize(), kMaxSourceSize));
}

int FileSource::ReadBlock(std::uint8_t* buffer) {
  // Comparing before subtracting keeps the unsigned difference from wrapping once the position is
  // past the limit. With 100 bytes left below kMaxSourceSize, a block of 16384 is cut to 100.
  std::uint64_t room = position_ < kMaxSourceSize ? kMaxSourceSize - position_ : 0;
  return RawRead(buffer, static_cast<int>(std::min<std::uint64_t>(blockSize_, room)));
}

int FileSource::ReadBlocks(std::uint8_t* buffer, int count) {
  // A source of another kind presents its bytes through ReadBlock only.
  if (IsPlainFile()) {
    // The product is formed in 64 bits, as 4096 blocks of 1048576 bytes would overflow an int;
    // capped by room, it fits one again.
    std::uint64_t room = position_ < kMaxSourceSize ? kMaxSourceSize - position_ : 0;
    return RawRead(buffer, static_cast<int>(std::min<std::uint64_t>(
                               static_cast<std::uint64_t>(blockSize_) * count, room)));
  }
  int total = 0;
  for (int k = 0; k < count; ++k) {
    int got = ReadBlock(buffer + total);
    total += std::max(got, 0);
    if (got < blockSize_) break;
  }
  return total;
}

std::unique_ptr<MappedFile> FileSource::MapWhole(void* over) {
  if (!IsPlainFile() || fd_ < 0) return nullptr;
  const std::uint32_t size = Size();
  // This also turns away a character device, whose size RawSize gives as 0.
  if (size == 0) return nullptr;
  auto mapped = std::make_unique<MappedFile>(fd_, size, over);
  if (!mapped->Data()) return nullptr;
  return mapped;
}

void FileSource::Seek(std::uint32_t offset) { RawSeek(offset, SeekFrom::Start); }

int FileSource::ReadAt(std::uint64_t offset, std::uint8_t* buffer, int n) {
  if (IsPlainFile()) {
    if (position_ != offset) RawSeek(static_cast<std::int64_t>(offset), SeekFrom::Start);
    return RawRead(buffer, n);
  }
  // Another source is read block by block from the block that holds offset.
  if (offset >= Size() || n <= 0) return 0;
  const auto block = static_cast<std::uint32_t>(blockSize_);
  const auto at = static_cast<std::uint32_t>(offset);
  // With blocks of 16384, offset 40000 seeks to 32768 and skips 7232 bytes. For n = 20000 the
  // first block then supplies 9152 bytes and the second the other 10848.
  Seek(at / block * block);
  std::vector<std::uint8_t> piece(block);
  std::size_t skip = at % block;
  int total = 0;
  while (total < n) {
    const int got = ReadBlock(piece.data());
    // The data ended at or before the wanted offset or, once skip is 0, nothing more came.
    if (got <= static_cast<int>(skip)) break;
    const int take = std::min(got - static_cast<int>(skip), n - total);
    std::memcpy(buffer + total, piece.data() + skip, static_cast<std::size_t>(take));
    total += take;
    skip = 0;
  }
  return total;
}

std::uint64_t FileSource::Extent() { return IsPlainFile() ? RawSize() : Size(); }

std::u16string FileSource::Describe() { return u"None"; }

bool FileSource::OpenFile() {
  if (openFailed_) return false;
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  // Non-blocking, so that naming a FIFO cannot hang the reader; only regular files and
  // character devices (/dev/null, the empty book) are books.
  int fd = ::open(ToUtf8Bytes(name_).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info {};
  // The check is made on the open descriptor, not the path, so it describes the very file that
  // will be read.
  if (fd >= 0 && (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISCHR(info.st_mode)))) {
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) {
    openFailed_ = true;
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Opening reads the whole book front to back: the kernel reads ahead further.
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  fd_ = fd;
  // A new descriptor starts at 0 while position_ still holds where reading stopped. Plain lseek is
  // used here, so a failure cannot lead back into RecoverFrom.
  if (position_ != 0) ::lseek(fd_, static_cast<off_t>(position_), SEEK_SET);
  return true;
}

void FileSource::RawSeek(std::int64_t offset, SeekFrom from) {
  for (bool retried = false;; retried = true) {
    if (fd_ < 0) return;
    int whence =
        from == SeekFrom::Start ? SEEK_SET : (from == SeekFrom::Current ? SEEK_CUR : SEEK_END);
    off_t result = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (result >= 0) {
      // Taking the answer of lseek keeps position_ absolute for seeks from Current and End too.
      position_ = static_cast<std::uint64_t>(result);
      return;
    }
    if (!RecoverFrom(errno, retried)) return;
  }
}

int FileSource::RawRead(std::uint8_t* buffer, int n) {
  for (bool retried = false;; retried = true) {
    if (fd_ < 0 || n <= 0) return 0;
    int total = 0;
    int error = 0;
    while (total < n) {
      ssize_t got = ::read(fd_, buffer + total, static_cast<std::size_t>(n - total));
      if (got > 0) {
        total += static_cast<int>(got);
      } else if (got == 0) {
        break;
      } else if (errno != EINTR) {
        error = errno;
        break;
      }
    }
    position_ += static_cast<std::uint64_t>(total);
    // Bytes read before an error are delivered and the error is dropped for now: 4096 bytes
    // followed by EIO return 4096. If the fault persists, the next call meets it with total at 0
    // and goes on to recovery.
    if (error == 0 || total > 0) return total;
    if (!RecoverFrom(error, retried)) return 0;
  }
}

std::uint64_t FileSource::RawSize() {
  for (bool retried = false;; retried = true) {
    if (fd_ < 0) return 0;
    struct stat info {};
    if (::fstat(fd_, &info) == 0)
      return S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
    if (!RecoverFrom(errno, retried)) return 0;
  }
}

bool FileSource::RecoverFrom(int error, bool retried) {
  // The callers pass retried as true on their second pass, so a device that fails again right
  // after a reopen is reported below, and their loops end after two passes at most.
  if (DeviceGone(error) && !retried) {
    if (OpenFile()) return true;
    ReportError(u"Can't reopen file.");
    return false;
  }
  ReportOnce(error);
  return false;
}

void FileSource::ReportOnce(int error) {
  if (errorShown_) return;
  errorShown_ = true;
  ReportError(u"%s: %s", name_, std::strerror(error));
}

}  // namespace tovin
