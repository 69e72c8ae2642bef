#include "platform/MappedFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "fakes/TempDir.h"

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
  {
    MappedFile installs(file.Fd(), bytes.size());
  }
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
