#pragma once

#include <cstddef>
#include <cstdint>

namespace tovin {

// A file mapped read-only into memory, so that it is read front to back without being copied.
// A file cut short while it is mapped would kill the process at the first touch of a page past
// its new end; here the rest of the mapping then reads as zeros instead and the mapping tells
// it, so the reader keeps what it read before the cut. The fault is caught by a process-wide
// SIGBUS handler installed with the first mapping; faults outside live mappings go on to the
// handler that was there before (or the default action). Mappings are made and dropped on one
// thread; a handler installed for SIGBUS after the first mapping replaces this one.
class MappedFile {
 public:
  // Maps the first length bytes of the open file fd; Data() is null when the system refuses
  // (or length is 0).
  MappedFile(int fd, std::size_t length);
  // The over form: maps the file onto the pages at over instead, which the caller owns (a
  // writable, page-aligned block of at least length bytes, such as AllocatePageAligned gives).
  // The bytes are a private copy there: writes stay in memory. On destruction the pages become
  // zero pages again, still the caller's. Data() is null, the block zero pages, when the system
  // refuses.
  MappedFile(int fd, std::size_t length, void* over);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  const std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  // Whether a page past the file's end was touched; the bytes from CutAt() on then read as
  // zeros (and some before it may, up to the file's new end).
  bool CutShort() const { return CutAt() < size_; }
  std::size_t CutAt() const;
  // Gives the resident pages wholly before offset back to the system: they stay in the page
  // cache, and touching them again maps them again.
  void Release(std::size_t offset);

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t released_ = 0;
  int slot_ = -1;
  bool over_ = false;
};

}  // namespace tovin
