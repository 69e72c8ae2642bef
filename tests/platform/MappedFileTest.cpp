#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "fakes/TempDir.h"
#include "platform/MappedFile.h"
#include "platform/PageAlignedBlocks.h"

namespace tovin {
namespace {

constexpr std::size_t kPage = 4096;

// A file of the given bytes, open for reading, closed at the end.
class OpenFile {
 public:
  OpenFile(const testing::TempDir& dir, const std::string& bytes) : path_(dir.File("mapped")) {
    std::ofstream(path_, std::ios::binary) << bytes;
    fd_ = ::open(path_.c_str(), O_RDONLY);
  }
  ~OpenFile() { ::close(fd_); }
  int Fd() const { return fd_; }
  void CutTo(std::size_t size) const {
    ASSERT_EQ(::truncate(path_.c_str(), static_cast<off_t>(size)), 0);
  }

 private:
  std::filesystem::path path_;
  int fd_;
};

std::string Bytes(std::size_t n) {
  std::string bytes(n, '\0');
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>('a' + i % 23);
  return bytes;
}

std::string Read(const MappedFile& mapped) {
  return std::string(reinterpret_cast<const char*>(mapped.Data()), mapped.Size());
}

TEST(MappedFileTest, MapsTheFile) {
  testing::TempDir dir;
  const std::string bytes = Bytes(3 * kPage + 100);
  OpenFile file(dir, bytes);
  MappedFile mapped(file.Fd(), bytes.size());
  ASSERT_NE(mapped.Data(), nullptr);
  EXPECT_EQ(Read(mapped), bytes);
  EXPECT_FALSE(mapped.CutShort());
  EXPECT_EQ(mapped.CutAt(), bytes.size());
  // Pages given back are read again from the file.
  mapped.Release(2 * kPage + 1);
  EXPECT_EQ(Read(mapped), bytes);

  MappedFile nothing(file.Fd(), 0);
  EXPECT_EQ(nothing.Data(), nullptr);
  MappedFile notAFile(-1, 100);
  EXPECT_EQ(notAFile.Data(), nullptr);
}

// Mapped over a block of the caller's, the file reads there and writes stay in memory; a cut
// reads as zeros; afterwards the block is the caller's zero pages again, to write and to free.
TEST(MappedFileTest, OverABlockTheFileReadsInPlaceAndTheBlockStaysTheCallers) {
  testing::TempDir dir;
  const std::string bytes = Bytes(3 * kPage + 100);
  const std::size_t blockBytes = 8 * kPage;
  auto* block = static_cast<char*>(AllocatePageAligned(blockBytes));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kPage, 0u);
  EXPECT_EQ(PageAlignedSize(block), blockBytes);
  EXPECT_EQ(PageAlignedSize(block + kPage), 0u);
  block[7 * kPage] = 'z';  // past the file's pages: the caller's own memory
  {
    OpenFile file(dir, bytes);
    MappedFile mapped(file.Fd(), bytes.size(), block);
    ASSERT_EQ(static_cast<const void*>(mapped.Data()), block);
    EXPECT_EQ(Read(mapped), bytes);
    block[0] = '!';
    EXPECT_EQ(MappedFile(file.Fd(), kPage).Data()[0], 'a');  // the write stays in memory
    EXPECT_EQ(block[7 * kPage], 'z');
    file.CutTo(kPage);
    EXPECT_EQ(std::string(block + kPage, 2 * kPage), std::string(2 * kPage, '\0'));
    EXPECT_TRUE(mapped.CutShort());
    block[2 * kPage] = 'y';  // the zeros in place of the cut are writable like the block
  }
  EXPECT_EQ(std::string(block, 3 * kPage), std::string(3 * kPage, '\0'));
  block[0] = 'x';
  EXPECT_FALSE(FreePageAligned(block + kPage));
  EXPECT_TRUE(FreePageAligned(block));
  EXPECT_EQ(PageAlignedSize(block), 0u);
}

// Reading past the end of a file cut short while mapped, which the system answers with SIGBUS,
// reads zeros and tells where the cut came; the bytes before it stay.
TEST(MappedFileTest, AFileCutShortReadsAsZerosFromTheCut) {
  testing::TempDir dir;
  const std::string bytes = Bytes(5 * kPage + 7);
  for (std::size_t cut : {std::size_t{0}, kPage, 2 * kPage + 10}) {
    SCOPED_TRACE(cut);
    OpenFile file(dir, bytes);
    MappedFile mapped(file.Fd(), bytes.size());
    ASSERT_NE(mapped.Data(), nullptr);
    EXPECT_EQ(mapped.Data()[kPage - 1], bytes[kPage - 1]);  // a page read before the cut
    file.CutTo(cut);
    const std::string seen = Read(mapped);
    EXPECT_TRUE(mapped.CutShort());
    const std::size_t pageAfter = (cut + kPage - 1) / kPage * kPage;
    EXPECT_EQ(mapped.CutAt(), pageAfter);
    EXPECT_EQ(seen.substr(0, cut), bytes.substr(0, cut));
    EXPECT_EQ(seen.substr(cut), std::string(bytes.size() - cut, '\0'));
  }
  // Another mapping of the same file later reads it as it is now.
  OpenFile file(dir, bytes);
  MappedFile again(file.Fd(), bytes.size());
  EXPECT_EQ(Read(again), bytes);
  EXPECT_FALSE(again.CutShort());
}

// The handler mends only live mappings: any other bus error still ends the process.
TEST(MappedFileTest, OtherBusErrorsStillEndTheProcess) {
  testing::TempDir dir;
  const std::string bytes = Bytes(2 * kPage);
  OpenFile file(dir, bytes);
  { MappedFile installs(file.Fd(), bytes.size()); }
  EXPECT_DEATH(
      {
        void* raw = ::mmap(nullptr, bytes.size(), PROT_READ, MAP_PRIVATE, file.Fd(), 0);
        file.CutTo(0);
        volatile const char* at = static_cast<const char*>(raw) + kPage;
        static_cast<void>(*at);
      },
      "");
}

}  // namespace
}  // namespace tovin
