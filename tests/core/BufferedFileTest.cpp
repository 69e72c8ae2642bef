/*
 * Checks reading through cached blocks over an in-memory source that counts its block reads, and
 * then the real file source on temporary files. The first tests pin how a setting becomes a block
 * size and that threads asking together agree on it. The buffered tests compare bytes and
 * positions with a known pattern and use the read count to see which blocks were cached. The file
 * tests cover opening, reopening in mid-file and reporting a failing read.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <thread>

#include "core/BufferedFile.h"
#include "fakes/MemorySource.h"
#include "fakes/RecordingErrorSink.h"
#include "fakes/TempDir.h"
#include "platform/Profile.h"

namespace tovin {
namespace {

using testing::MemoryFile;
using testing::MemorySource;

// The low byte of i * 7 repeats every 256 bytes; adding i / 251 breaks that, so data from a wrong
// block shows. Byte 0 is 0, while byte 256 is (1792 + 1) & 0xFF = 1.
std::string Pattern(std::size_t n) {
  std::string bytes(n, '\0');
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

TEST(BlockSizeTest, FromSetting) {
  // The expected size is the largest power of two not above the setting, held between 8192 and
  // 1048576: 100000 gives 65536, and -5 gives 8192.
  const std::pair<int, int> cases[] = {{0, 8192},          {5000, 8192},       {16383, 8192},
                                       {16384, 16384},     {32767, 16384},     {100000, 65536},
                                       {1048576, 1048576}, {5000000, 1048576}, {-5, 8192}};
  for (auto [setting, expected] : cases)
    EXPECT_EQ(BlockSizeForSetting(setting), expected) << setting;
}

// Workers that open files before anyone fixed the size all read it from the setting as one.
TEST(BlockSizeTest, ThreadsAskingFirstAtOnceAllGetTheSetting) {
  testing::ScopedSettings settings;
  // The block size is shared by the whole process, so it is saved here and put back before the
  // check.
  const int before = BlockSize();
  Profile::Application().WriteInt(u"Parameters", u"FileBufSize", 65536);
  SetBlockSize(0);
  std::vector<int> sizes(8);
  {
    // The jthreads join when this vector goes out of scope, so every size is written before the
    // comparison. The sizes vector is never resized meanwhile, which keeps the captured references
    // valid.
    std::vector<std::jthread> threads;
    for (int& size : sizes) threads.emplace_back([&size] { size = BlockSize(); });
  }
  SetBlockSize(before);
  EXPECT_EQ(sizes, std::vector<int>(8, 65536));
}

TEST(BufferedFileTest, ReadsAndBytesAgreeAtEveryBlockSizeAndSplit) {
  const std::string data = Pattern(5000);
  for (int blockSize : {1, 2, 3, 7, 64, 4096, 8192}) {
    SCOPED_TRACE(blockSize);
    // The starts lie at and beside block borders and on the last byte. From 4999 a read of 100
    // must return 1 and leave the position at 5000.
    for (std::uint32_t start : {0u, 1u, 63u, 64u, 4095u, 4999u}) {
      for (int n : {1, 5, 100, 5000}) {
        auto file = MemoryFile(data, blockSize);
        file->Seek(start);
        std::string got(static_cast<std::size_t>(n), '\0');
        int read = file->Read(got.data(), n);
        int expected = std::min<int>(n, static_cast<int>(data.size() - start));
        ASSERT_EQ(read, expected);
        EXPECT_EQ(got.substr(0, static_cast<std::size_t>(read)),
                  data.substr(start, static_cast<std::size_t>(read)));
        EXPECT_EQ(file->Position(), start + static_cast<std::uint32_t>(read));
      }
    }
    auto file = MemoryFile(data, blockSize);
    std::string bytes;
    // GetByte must give bytes as 0 to 255, with only the end negative. Byte 73 of the pattern is
    // 0xFF (511 & 0xFF) and would end this loop early if it came back sign-extended.
    for (int c; (c = file->GetByte()) >= 0;) bytes.push_back(static_cast<char>(c));
    EXPECT_EQ(bytes, data);
  }
}

TEST(BufferedFileTest, SeekToTheEndReadsNothing) {
  MemorySource* source = nullptr;
  auto file = MemoryFile(Pattern(100), 64, &source);
  file->Seek(100);
  EXPECT_EQ(file->GetByte(), -1);
  EXPECT_EQ(source->reads, 0);
  file->Seek(5000);
  char byte;
  EXPECT_EQ(file->Read(&byte, 1), 0);
  // A seek past the end is not clamped: the position stays at 5000 and the source is not asked for
  // a block.
  EXPECT_EQ(file->Position(), 5000u);
  EXPECT_EQ(source->reads, 0);
}

TEST(BufferedFileTest, AlternatingBetweenTwoBlocksReadsEachOnce) {
  MemorySource* source = nullptr;
  const std::string data = Pattern(8192 * 4);
  auto file = MemoryFile(data, 8192, &source);
  for (int i = 0; i < 20; ++i) {
    // Even rounds stay in block 0 (offsets 100 to 118) and odd rounds in block 3 (24577 to 24595),
    // so two cached blocks serve all 20 reads.
    std::uint32_t offset = (i % 2 == 0) ? 100u + i : 3 * 8192u + i;
    file->Seek(offset);
    EXPECT_EQ(file->GetByte(), static_cast<std::uint8_t>(data[offset]));
  }
  EXPECT_EQ(source->reads, 2);
  file->Seek(8192 * 2);  // a third block drops the older one
  file->Seek(100);
  file->GetByte();
  // Two more reads: the seek alone loads block 2 in place of block 0, which was used before block
  // 3, and going back to offset 100 loads block 0 again.
  EXPECT_EQ(source->reads, 4);
}

TEST(FileSourceTest, OpensOnlyRegularFilesAndFailuresStick) {
  testing::TempDir dir;
  std::ofstream(dir.File("a.txt")) << "abc";
  FileSource missing(u"/no/such/file");
  EXPECT_FALSE(missing.OpenFile());
  FileSource folder(dir.Path().u16string());
  EXPECT_FALSE(folder.OpenFile());

  FileSource file(dir.File("a.txt").u16string(), 8192);
  ASSERT_TRUE(file.OpenFile());
  EXPECT_EQ(file.Size(), 3u);
  std::uint8_t buffer[8192];
  EXPECT_EQ(file.ReadBlock(buffer), 3);
  EXPECT_EQ(file.Describe(), u"None");

  // Once an open has failed, later attempts fail at once even when the file has appeared.
  FileSource late(dir.File("late.txt").u16string());
  EXPECT_FALSE(late.OpenFile());
  std::ofstream(dir.File("late.txt")) << "x";
  EXPECT_FALSE(late.OpenFile());
}

TEST(FileSourceTest, AReopenContinuesWhereReadingStopped) {
  testing::TempDir dir;
  std::ofstream(dir.File("a.txt")) << std::string(20000, 'a') << "tail";
  FileSource file(dir.File("a.txt").u16string(), 16384);
  ASSERT_TRUE(file.OpenFile());
  std::vector<std::uint8_t> buffer(16384);
  EXPECT_EQ(file.ReadBlock(buffer.data()), 16384);
  ASSERT_TRUE(file.OpenFile());
  // The reopen keeps the file position: 3620 bytes remain after the first block, whereas starting
  // over would return 16384. The tail begins at index 3616 of this block.
  EXPECT_EQ(file.ReadBlock(buffer.data()), 20004 - 16384);
  EXPECT_EQ(buffer[20000 - 16384], 't');
}

TEST(FileSourceTest, AReadErrorIsReportedOnce) {
  // Reading this process's memory at address 0 fails with EIO, which also looks like a removed
  // device: the file is reopened, read again, and the failure reported once.
  testing::RecordingErrorSink errors;
  FileSource file(u"/proc/self/mem", 8192);
  ASSERT_TRUE(file.OpenFile());
  std::vector<std::uint8_t> buffer(8192);
  EXPECT_EQ(file.ReadBlock(buffer.data()), 0);
  // This read fails too and returns 0, but must add no second message.
  EXPECT_EQ(file.ReadBlock(buffer.data()), 0);
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0], u"/proc/self/mem: Input/output error");
}

}  // namespace
}  // namespace tovin
