/*
 * Makes ZIP archives with BuildZip or takes them from fixtures, opens them as ZipArchive and
 * compares what they list and deliver with the bytes that went in. The calls follow one path:
 * ScanArchive reads the directory, ChangeFolder sets the folder in which names are looked up,
 * SelectMember opens a member there, and Seek and ReadBlock move through its bytes. Damage shows
 * at different steps: a broken directory fails the scan, while a member that cannot be read fails
 * only when selected. Sources vary too: files, memory, and a member of another archive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "core/BufferedFile.h"
#include "core/CodePages.h"
#include "fakes/MemorySource.h"
#include "fakes/RecordingErrorSink.h"
#include "fakes/TempDir.h"
#include "fakes/ZipBuilder.h"
#include "formats/archive/InflateAhead.h"
#include "formats/archive/ZipArchive.h"
#include "platform/Profile.h"
#include "platform/UserLocale.h"
#include "platform/Utf.h"

namespace tovin {
namespace {

using testing::BuildZip;
using testing::ZipLayout;
using testing::ZipMember;

// Gives each test a directory for its archives and the helpers that write, list and read them.
// GoogleTest makes a new fixture for each test, so nothing here carries over from one test to the
// next.
class ZipArchiveTest : public ::testing::Test {
 protected:
  // Writes the bytes to a file of its own and opens that, so a test can hold several archives at
  // once. The ofstream is a temporary that ends with its statement, which closes the file and
  // flushes it before OpenZipFile reads it.
  std::unique_ptr<ZipArchive> Archive(const std::string& bytes, int blockSize = 16384) {
    std::filesystem::path path = settings.Dir().File("archive" + std::to_string(++made) + ".zip");
    std::ofstream(path, std::ios::binary) << bytes;
    return OpenZipFile(path.u16string(), blockSize);
  }
  // Entries of the current folder: "D name" or "F size name".
  static std::vector<std::string> Listing(ZipArchive& archive) {
    std::vector<std::string> lines;
    // Starts the listing over, so a test can list the same folder again or list after a
    // ChangeFolder.
    archive.BeginList();
    std::u16string name;
    bool folder = false;
    std::uint64_t size = 0;
    while (archive.NextEntry(name, folder, size))
      lines.push_back(folder ? "D " + ToUtf8(name)
                             : "F " + std::to_string(size) + " " + ToUtf8(name));
    return lines;
  }
  // Every byte the selected member delivers, block by block.
  static std::string ReadAll(ZipArchive& archive) {
    std::string bytes;
    // ReadBlock is given only a pointer, so the buffer must hold a whole block of the archive's
    // own size.
    std::vector<std::uint8_t> block(static_cast<std::size_t>(archive.BlockSizeOf()));
    // Makes the result independent of where earlier reads of the member stopped.
    archive.Seek(0);
    while (int n = archive.ReadBlock(block.data())) bytes.append(block.begin(), block.begin() + n);
    return bytes;
  }

  // Outlives the archives, which the tests hold as locals, so the directory object is still there
  // while their files are open.
  testing::ScopedSettings settings;
  // Counts up before use: the first file of a test is archive1.zip, the second archive2.zip.
  int made = 0;
};

// An archive that is a member of another is read through that member's bytes: forwards and
// back, across the outer member's inflate checkpoints, as the same archive on its own.
TEST_F(ZipArchiveTest, AnArchiveInsideAMemberReadsThroughIt) {
  const std::string text = testing::ProseText(3u << 20);
  // dir/big.txt is stored, so only the outer member's inflater works on it; deflated.txt is
  // inflated twice, once by each archive. BuildZip packs a member unless its third field is false.
  const std::string inner =
      BuildZip({{"small.txt", "small text"}, {"dir/big.txt", text, false}, {"deflated.txt", text}});
  auto outer = Archive(BuildZip({{"books/inner.zip", inner}}), 8192);
  ASSERT_TRUE(outer->ScanArchive());
  ASSERT_TRUE(outer->ChangeFolder(u"books"));
  ASSERT_TRUE(outer->SelectMember(u"inner.zip"));
  // Takes over the outer archive with inner.zip already selected; after the move, outer is empty,
  // so the selection has to come first. Declared before the inner archive that reads through it,
  // it is also destroyed after it.
  BufferedFile member(std::move(outer));
  ZipArchive archive(member, 8192);
  ASSERT_TRUE(archive.ScanArchive());
  // Entries come in name order, files and folders mixed, and not in the order in which they were
  // written: small.txt went in first and is listed last.
  EXPECT_EQ(Listing(archive),
            (std::vector<std::string>{"F 3145728 deflated.txt", "D dir", "F 10 small.txt"}));
  ASSERT_TRUE(archive.SelectMember(u"small.txt"));
  EXPECT_EQ(ReadAll(archive), "small text");
  const std::pair<const char16_t*, const char16_t*> members[] = {{u"/", u"deflated.txt"},
                                                                 {u"/dir", u"big.txt"}};
  for (const auto& [folder, name] : members) {
    SCOPED_TRACE(ToUtf8(name));
    ASSERT_TRUE(archive.ChangeFolder(folder));
    ASSERT_TRUE(archive.SelectMember(name));
    EXPECT_EQ(ReadAll(archive), text);
    std::vector<std::uint8_t> block(8192);
    // All offsets are multiples of the 8192-byte block, such as 354 * 8192 = 2899968, so rounding
    // down to a block changes nothing and the text can be compared from the offset itself. The
    // order goes back from the end, far back, forwards and back to the start.
    for (std::uint32_t at : {2899968u, 8192u, 1499136u, 0u}) {
      archive.Seek(at);
      ASSERT_EQ(archive.ReadBlock(block.data()), 8192);
      EXPECT_EQ(std::string(block.begin(), block.end()), text.substr(at, 8192));
    }
  }
}

TEST_F(ZipArchiveTest, FoldersHoldTheirMembers) {
  auto archive = Archive(BuildZip(
      {{"a.txt", "top text"}, {"dir/", ""}, {"dir/b.fb2", "<?xml version=\"1.0\"?><b/>", false}}));
  ASSERT_TRUE(archive->ScanArchive());
  EXPECT_EQ(Listing(*archive), (std::vector<std::string>{"F 8 a.txt", "D dir"}));
  std::u16string single;
  // The top holds a member and a folder, so there is no single member to name.
  EXPECT_FALSE(archive->SingleMemberName(single));
  EXPECT_EQ(archive->Describe(), u"No open file");
  EXPECT_EQ(archive->Size(), 0u);

  // A folder cannot be selected and a member cannot be entered. An empty name and a ".." at the
  // top are refused as well, rather than taken to mean the current folder.
  EXPECT_FALSE(archive->SelectMember(u"dir"));
  EXPECT_FALSE(archive->ChangeFolder(u"a.txt"));
  EXPECT_FALSE(archive->ChangeFolder(u"/missing"));
  EXPECT_FALSE(archive->ChangeFolder(u""));
  EXPECT_FALSE(archive->ChangeFolder(u".."));
  ASSERT_TRUE(archive->ChangeFolder(u"/dir"));
  EXPECT_EQ(Listing(*archive), (std::vector<std::string>{"F 25 b.fb2"}));
  // Names are looked up in the current folder alone: a.txt exists, but at the top.
  EXPECT_FALSE(archive->SelectMember(u"a.txt"));
  ASSERT_TRUE(archive->SelectMember(u"b.fb2"));
  EXPECT_EQ(ReadAll(*archive), "<?xml version=\"1.0\"?><b/>");
  EXPECT_EQ(archive->Describe(), u"ZIP, stored");

  ASSERT_TRUE(archive->ChangeFolder(u".."));
  ASSERT_TRUE(archive->SelectMember(u"a.txt"));
  EXPECT_EQ(ReadAll(*archive), "top text");
  // The ratio is compressed size over plain size, so it passes 1 when packing makes a member
  // longer. The 8 letters take 3 + 8 * 8 + 7 = 74 bits with the fixed codes of deflate, which fill
  // 10 bytes, and 10 / 8 = 1.25.
  EXPECT_EQ(archive->Describe(), u"ZIP, deflated (1.25)");
}

TEST_F(ZipArchiveTest, ATopHoldingOneMemberNamesIt) {
  std::u16string name;
  auto one = Archive(BuildZip({{"book.fb2", "<?xml?>"}}));
  ASSERT_TRUE(one->ScanArchive());
  ASSERT_TRUE(one->SingleMemberName(name));
  EXPECT_EQ(name, u"book.fb2");
  auto inFolder = Archive(BuildZip({{"dir/book.fb2", "<?xml?>"}}));
  ASSERT_TRUE(inFolder->ScanArchive());
  // The only thing at the top is a folder; the single member inside it does not count.
  EXPECT_FALSE(inFolder->SingleMemberName(name));
}

// A stored member delivers its own bytes and never the headers after it, at any block size.
TEST_F(ZipArchiveTest, MembersDeliverExactlyTheirBytes) {
  const std::string text = testing::ProseText(300000);
  // 7 does not divide 300000, so the long member ends in a block of one byte (7 * 42857 = 299999).
  // At 1 << 20 a whole member fits in a single block.
  for (int blockSize : {1, 7, 8192, 16384, 1 << 20}) {
    SCOPED_TRACE(blockSize);
    auto archive = Archive(BuildZip({{"short.txt", "tiny", false},
                                     {"long.txt", text, false},
                                     {"packed.txt", text},
                                     {"empty.txt", "", true}}),
                           blockSize);
    ASSERT_TRUE(archive->ScanArchive());
    // A map is walked in name order, so short.txt comes last and is the member still selected
    // after the loop.
    std::map<std::u16string, std::string> expected = {
        {u"short.txt", "tiny"}, {u"long.txt", text}, {u"packed.txt", text}, {u"empty.txt", ""}};
    if (blockSize == 1) expected.erase(u"packed.txt");  // a byte a call is too slow to wait for
    for (const auto& [name, bytes] : expected) {
      SCOPED_TRACE(ToUtf8(name));
      ASSERT_TRUE(archive->SelectMember(name));
      EXPECT_EQ(archive->Size(), bytes.size());
      EXPECT_EQ(ReadAll(*archive), bytes);
    }
    EXPECT_EQ(archive->Describe(), u"ZIP, stored");  // the empty member
  }
}

// An archive held in memory, read at random through blocks of any size, lists and delivers what
// the same archive as a file does.
TEST_F(ZipArchiveTest, AnArchiveInMemoryReadsAsItsFile) {
  const std::string text = testing::ProseText(100000);
  const std::string bytes = BuildZip({{"a/short.txt", "tiny", false},
                                      {"a/long.txt", text, false},
                                      {"packed.txt", text},
                                      {"empty.txt", "", true}});
  auto file = Archive(bytes);
  ASSERT_TRUE(file->ScanArchive());
  for (int blockSize : {1, 7, 4096, 16384}) {
    SCOPED_TRACE(blockSize);
    // With blocks of 1 or 7 bytes no ZIP record fits in one block, as even the end record takes 22
    // bytes, so the scan has to piece records together from several reads.
    ZipArchive memory(std::make_unique<testing::MemorySource>(bytes, blockSize));
    ASSERT_TRUE(memory.ScanArchive());
    for (const char16_t* folder : {u"/", u"/a"}) {
      ASSERT_TRUE(file->ChangeFolder(folder));
      ASSERT_TRUE(memory.ChangeFolder(folder));
      EXPECT_EQ(Listing(memory), Listing(*file));
    }
    ASSERT_TRUE(memory.ChangeFolder(u"/"));
    for (const char16_t* name : {u"packed.txt", u"empty.txt"}) {
      ASSERT_TRUE(memory.SelectMember(name));
      // Wrapping one side in a string_view compares the characters; two plain pointers would
      // compare addresses.
      EXPECT_EQ(ReadAll(memory), name == std::u16string_view(u"empty.txt") ? "" : text);
    }
    // A name without a leading slash is taken from the current folder, which the loop above has
    // set back to the top.
    ASSERT_TRUE(memory.ChangeFolder(u"a"));
    ASSERT_TRUE(memory.SelectMember(u"long.txt"));
    EXPECT_EQ(ReadAll(memory), text);
  }
}

TEST_F(ZipArchiveTest, SeeksLandOnTheRoundedDownBlock) {
  const std::string text = testing::ProseText(3 << 20);
  for (bool deflate : {false, true}) {
    SCOPED_TRACE(deflate);
    auto archive = Archive(BuildZip({{"book.txt", text, deflate}}), 16384);
    ASSERT_TRUE(archive->ScanArchive());
    ASSERT_TRUE(archive->SelectMember(u"book.txt"));
    std::vector<std::uint8_t> block(16384);
    // Forwards, far back, just behind, into another checkpoint's reach, and the end.
    for (std::uint32_t offset : {2500000u, 100u, 2490000u, 1200000u, 3000000u, 16384u * 5 + 3,
                                 static_cast<std::uint32_t>(text.size()) - 10}) {
      SCOPED_TRACE(offset);
      archive->Seek(offset);
      // Seek goes to the start of the block that holds the offset: 2500000 lands on 152 * 16384 =
      // 2490368, and 100 lands on 0. The expected text has to start there too.
      const std::uint32_t base = offset - offset % 16384;
      int n = archive->ReadBlock(block.data());
      ASSERT_EQ(n, static_cast<int>(std::min<std::size_t>(16384, text.size() - base)));
      EXPECT_EQ(std::string(block.begin(), block.begin() + n), text.substr(base, n));
    }
    // The text is exactly 192 blocks of 16384 bytes, so 5 past its end rounds down to the end
    // itself and nothing is left to read. With a size that is no multiple of the block, the same
    // seek would land on the last, partial block.
    archive->Seek(static_cast<std::uint32_t>(text.size()) + 5);
    EXPECT_EQ(archive->ReadBlock(block.data()), 0);
  }
}

// A member inflated ahead on a second thread reads as one inflated by its reader: read through,
// with a seek that goes on where the reads are, after seeks back and forth, and when its data
// breaks off half way.
TEST_F(ZipArchiveTest, MembersInflatedAheadReadAsTheirReaderInflatesThem) {
  const std::string text = testing::ProseText(3 << 20);
  ZipMember broken{"broken.txt", text};
  // With only half of its compressed bytes claimed, the member runs out of data before its
  // declared size is reached.
  broken.claimedCompressedSize = static_cast<std::uint32_t>(testing::Deflate(text).size() / 2);
  for (const ZipMember& member : {ZipMember{"book.txt", text}, broken}) {
    SCOPED_TRACE(member.name);
    auto archive = Archive(BuildZip({member}), 4096);
    ASSERT_TRUE(archive->ScanArchive());
    ASSERT_TRUE(archive->SelectMember(FromUtf8(member.name)));
    // What the member gives read block by block after a seek each, which never starts the thread.
    std::string direct;
    std::vector<std::uint8_t> block(4096);
    for (std::uint32_t at = 0;; at += 4096) {
      archive->Seek(at);
      int n = archive->ReadBlock(block.data());
      if (n <= 0) break;
      direct.append(block.begin(), block.begin() + n);
    }
    // Checks both ways: the whole member must give its full text, and the broken one must not, or
    // the comparisons below would say nothing about data that breaks off.
    EXPECT_EQ(direct == text, member.name == "book.txt");
    archive->InflateAheadOfReads();
    // The offsets are whole blocks, so the text can be compared from them directly; 4096 * 171 =
    // 700416 and 4096 * 488 = 1998848. The broken member may end before the last of them, hence
    // the std::min below, which then expects an empty read.
    for (std::uint32_t back : {0u, 4096u * 171, 4096u * 488}) {
      SCOPED_TRACE(back);
      archive->Seek(back);
      std::string read;
      for (int k = 0;; ++k) {
        // After 50 full blocks this asks for the position the reads have already reached, so the
        // text must go on without a gap or a repeat.
        if (k == 50) archive->Seek(static_cast<std::uint32_t>(back + read.size()));
        // Back to the start while the thread inflates ahead.
        if (k == 100) {
          archive->Seek(back);
          // The seek delivers everything from the starting offset again, so what was gathered
          // before it must go. As k keeps counting, the seek happens once and the loop still ends.
          read.clear();
        }
        int n = archive->ReadBlock(block.data());
        if (n <= 0) break;
        read.append(block.begin(), block.begin() + n);
      }
      EXPECT_EQ(read.size(), direct.size() - std::min<std::size_t>(back, direct.size()));
      EXPECT_TRUE(read == direct.substr(std::min<std::size_t>(back, direct.size())));
      EXPECT_EQ(archive->ReadBlock(block.data()), 0);
    }
  }
  // An archive that goes while its thread inflates ahead stops the thread first.
  const std::string bytes = BuildZip({{"book.txt", text}});
  // The archive is destroyed at the end of each round, right after the last of the kStartAfter
  // reads. Repeating this lets the destructor meet the thread at different points of its work.
  for (int round = 0; round < 20; ++round) {
    auto archive = Archive(bytes, 4096);
    ASSERT_TRUE(archive->ScanArchive());
    ASSERT_TRUE(archive->SelectMember(u"book.txt"));
    archive->InflateAheadOfReads();
    std::vector<std::uint8_t> block(4096);
    for (int k = 0; k < InflateAhead::kStartAfter; ++k) archive->ReadBlock(block.data());
  }
}

// Writers that stream (Java's, Python's) put the sizes after the data; the directory has them.
TEST_F(ZipArchiveTest, SizesAfterTheDataComeFromTheDirectory) {
  ZipMember streamed{"a.txt", testing::ProseText(50000)};
  streamed.dataDescriptor = true;
  ZipMember storedStreamed{"b.txt", "stored after all", false};
  storedStreamed.dataDescriptor = true;
  auto archive = Archive(BuildZip({streamed, storedStreamed}));
  ASSERT_TRUE(archive->ScanArchive());
  ASSERT_TRUE(archive->SelectMember(u"a.txt"));
  EXPECT_EQ(ReadAll(*archive), streamed.data);
  // Stored data has no end mark of its own, so its length can come only from a recorded size.
  ASSERT_TRUE(archive->SelectMember(u"b.txt"));
  EXPECT_EQ(ReadAll(*archive), "stored after all");
}

// Archives as another writer makes them, streamed (sizes after the data) and not.
TEST_F(ZipArchiveTest, ReadsWhatOtherWritersMake) {
  const std::filesystem::path fixtures(TOVIN_FIXTURES);
  const std::string english = testing::FileBytes(fixtures / "prose/english.txt");
  auto folders = Archive(testing::FileBytes(fixtures / "zip/folders.zip"));
  ASSERT_TRUE(folders->ScanArchive());
  EXPECT_EQ(Listing(*folders), (std::vector<std::string>{"F 23 read-me.txt", "D tales"}));
  ASSERT_TRUE(folders->ChangeFolder(u"/tales"));
  ASSERT_TRUE(folders->SelectMember(u"english.txt"));
  EXPECT_EQ(ReadAll(*folders), english);
  ASSERT_TRUE(folders->SelectMember(u"tale.fb2"));
  EXPECT_EQ(ReadAll(*folders), testing::FileBytes(fixtures / "fb2/tale.fb2"));
  auto streamed = Archive(testing::FileBytes(fixtures / "zip/streamed.zip"));
  ASSERT_TRUE(streamed->ScanArchive());
  ASSERT_TRUE(streamed->SelectMember(u"streamed.txt"));
  EXPECT_EQ(ReadAll(*streamed), english);
}

TEST_F(ZipArchiveTest, NamesAreDecodedByTheirWriter) {
  const std::string cyrillic866 = "\x8A\xAD\xA8\xA3\xA0.txt";  // "Книга" in cp866
  const std::string cyrillicUtf8 = "\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0.txt";
  const std::string cyrillicKoi8 = "\xEB\xCE\xC9\xC7\xC1.txt";
  // Expected names are computed with the machine's own OEM page, because the same bytes give other
  // letters under another page. The 64 characters are ample for a 9-byte name, and the text is cut
  // to the count that ConvertToWide returns.
  auto oem = [](const std::string& bytes) {
    int page = FindCodePage(UserLocale::Default().oemCodePage);
    std::u16string text(64, u'\0');
    text.resize(ConvertToWide(page, bytes.data(), bytes.size(), text.data(), text.size()));
    return ToUtf8(text);
  };
  ZipMember flagged{cyrillicUtf8, "x"};
  // 0x0800 is bit 11 of the flags, 1 << 11.
  flagged.flags = 0x0800;
  struct Case {
    const char* what;
    std::vector<ZipMember> members;
    std::uint8_t host;
    std::u16string zipEncoding;
    std::string expected;
  } cases[] = {
      {"MS-DOS names use the OEM page", {{cyrillic866, "x"}}, 0, u"", oem(cyrillic866)},
      {"bit 11 marks UTF-8", {flagged}, 0, u"", "Книга.txt"},
      {"bit 11 wins over the setting", {flagged}, 0, u"koi8-r", "Книга.txt"},
      {"Unix names are UTF-8 when they can be", {{cyrillicUtf8, "x"}}, 3, u"", "Книга.txt"},
      {"else the OEM page", {{cyrillic866, "x"}}, 3, u"", oem(cyrillic866)},
      {"the setting names the page", {{cyrillicKoi8, "x"}}, 3, u"KOI8-R", "Книга.txt"},
      {"an unknown setting is no setting", {{cyrillic866, "x"}}, 0, u"no-such", oem(cyrillic866)},
  };
  // In the host field, 0 stands for MS-DOS and 3 for Unix. The cp866 name starts with 0x8A, which
  // cannot begin a UTF-8 character, so under Unix it falls through to the OEM page.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written for each case before its archive is opened, also when empty, so that the encoding of
    // one case does not reach the next.
    Profile::Application().WriteString(u"Parameters", u"ZipEncoding", c.zipEncoding);
    ZipLayout layout;
    layout.host = c.host;
    auto archive = Archive(BuildZip(c.members, layout));
    ASSERT_TRUE(archive->ScanArchive());
    EXPECT_EQ(Listing(*archive), (std::vector<std::string>{"F 1 " + c.expected}));
    ASSERT_TRUE(archive->SelectMember(FromUtf8(c.expected)));
  }
}

TEST_F(ZipArchiveTest, UnsupportedMembersAreListedButDoNotOpen) {
  ZipMember encrypted{"secret.txt", "scrambled", false};
  // Bit 0 of the flags marks a member as encrypted.
  encrypted.flags = 1;
  ZipMember bzip2{"other.txt", "packed otherwise", false};
  // 12 is the ZIP method number of bzip2.
  bzip2.method = 12;
  auto archive = Archive(BuildZip({encrypted, bzip2, {"plain.txt", "fine"}}));
  ASSERT_TRUE(archive->ScanArchive());
  EXPECT_EQ(Listing(*archive),
            (std::vector<std::string>{"F 16 other.txt", "F 4 plain.txt", "F 9 secret.txt"}));
  testing::RecordingErrorSink errors;
  EXPECT_FALSE(archive->SelectMember(u"secret.txt"));
  EXPECT_FALSE(archive->SelectMember(u"other.txt"));
  // Each refused selection reports one message, and a refusal does not stop the next member from
  // opening.
  EXPECT_EQ(errors.messages,
            (std::vector<std::u16string>{u"Unsupported ZIP member", u"Unsupported ZIP member"}));
  EXPECT_TRUE(archive->SelectMember(u"plain.txt"));
}

TEST_F(ZipArchiveTest, OddNamesStayInsideTheArchive) {
  auto archive = Archive(BuildZip({{"/abs/a.txt", "a"},
                                   {"../up.txt", "u"},
                                   {"dir/../../x.txt", "x"},
                                   {"./dot//b.txt", "b"},
                                   {std::string("n\0ul.txt", 8), "n"},
                                   {"bad\xFF\xFE.txt", "i"}}));
  ASSERT_TRUE(archive->ScanArchive());
  // Climbing names are left out of the tree and listed at the top as skipped; empty and "."
  // parts say nothing.
  std::vector<std::string> top = Listing(*archive);
  // The four are abs, the name with the bytes FF FE, dot and the name with a zero byte. The second
  // is not compared, since its bytes are not UTF-8 and their letters depend on the code page. No
  // "dir" appears: dir/../../x.txt enters dir, returns to the top and then climbs out, so it
  // leaves no folder behind.
  ASSERT_EQ(top.size(), 4u);
  EXPECT_EQ(top[0], "D abs");
  EXPECT_EQ(top[2], "D dot");
  // The length is given because a plain literal would end at the zero byte: 4 characters of prefix
  // and 8 of name.
  EXPECT_EQ(top[3], std::string("F 1 n\0ul.txt", 12));
  auto skipped = [&archive] {
    std::vector<std::string> lines;
    for (const ZipArchive::SkippedEntry& entry : archive->SkippedEntries())
      lines.push_back(ToUtf8(entry.name) + ": " + ToUtf8(entry.reason));
    return lines;
  };
  EXPECT_EQ(skipped(), (std::vector<std::string>{
                           "../up.txt: Skipped: its name leads out of the archive",
                           "dir/../../x.txt: Skipped: its name leads out of the archive"}));
  EXPECT_FALSE(archive->SelectMember(u"../up.txt"));
  EXPECT_FALSE(archive->SelectMember(u"up.txt"));
  ASSERT_TRUE(archive->ChangeFolder(u"dot"));
  EXPECT_EQ(Listing(*archive), (std::vector<std::string>{"F 1 b.txt"}));
  // Skipped entries belong to the folder in which they are listed, here the top, so another folder
  // shows none.
  EXPECT_TRUE(skipped().empty());
}

TEST_F(ZipArchiveTest, TwoEntriesOfOnePathFail) {
  // A path may be neither two members nor both a member and a folder, whichever comes first. In
  // the last pair the leading slash adds only an empty part, so both names are the same path.
  for (const auto& members : std::vector<std::vector<ZipMember>>{
           {{"a.txt", "1"}, {"a.txt", "2"}},
           {{"dir/a.txt", "1"}, {"dir", "a member where a folder is"}},
           {{"dir", "a member"}, {"dir/a.txt", "under a member"}},
           {{"a.txt", "1"}, {"/a.txt", "2"}}}) {
    SCOPED_TRACE(members[1].name);
    auto archive = Archive(BuildZip(members));
    EXPECT_FALSE(archive->ScanArchive());
    EXPECT_TRUE(Listing(*archive).empty());
  }
}

// Every cut of an archive fails to scan or reads only what is there; none reads out of bounds.
TEST_F(ZipArchiveTest, TruncatedArchivesFailCleanly) {
  const std::string whole =
      BuildZip({{"a.txt", testing::ProseText(3000)}, {"b.txt", "bee", false}});
  // The end record stands last in the file, so even a cut of one byte damages it. The first cut
  // leaves an empty file.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    auto archive = Archive(whole.substr(0, cut));
    EXPECT_FALSE(archive->ScanArchive());
  }
  EXPECT_FALSE(Archive("not an archive at all")->ScanArchive());
  // A well-formed archive without members fails to scan as well.
  EXPECT_FALSE(Archive(BuildZip({}))->ScanArchive());
}

TEST_F(ZipArchiveTest, HostileHeadersFailCleanly) {
  const std::string text = testing::ProseText(20000);
  ZipMember outside{"a.txt", text};
  outside.headerOffset = 0x7FFFFF00;
  ZipMember overlong{"a.txt", text};
  overlong.claimedCompressedSize = 0x7FFFFF00;
  ZipMember storedOverlong{"a.txt", "short", false};
  storedOverlong.claimedCompressedSize = 5000;
  ZipMember huge{"a.txt", text};
  // All ones in a 32-bit size says that the true value stands in a 64-bit extra field, and this
  // member has none.
  huge.claimedSize = 0xFFFFFFFF;
  ZipLayout zip64;
  zip64.zip64Locator = true;
  ZipLayout commented;
  // The comment follows the real end record, so a search from the end of the file meets this
  // signature first. Its 30 bytes are also enough to pass for a 22-byte end record.
  commented.comment = std::string("PK\x05\x06 looks like an end record", 30);
  struct Case {
    const char* what;
    std::string bytes;
    bool scans;
  } cases[] = {
      {"a header beyond the directory", BuildZip({outside}), false},
      {"data running into the directory", BuildZip({overlong}), true},
      {"stored data running into the directory", BuildZip({storedOverlong}), true},
      {"a size that needs 64 bits", BuildZip({huge}), false},
      {"a 64-bit locator naming no record", BuildZip({{"a.txt", "x"}}, zip64), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto archive = Archive(c.bytes);
    ASSERT_EQ(archive->ScanArchive(), c.scans);
    // For these the directory itself is sound; that the data would run into it comes out only when
    // the member is selected.
    if (c.scans) {
      EXPECT_FALSE(archive->SelectMember(u"a.txt"));
    }
  }
  auto withComment = Archive(BuildZip({{"a.txt", "x"}}, commented));
  ASSERT_TRUE(withComment->ScanArchive());
  EXPECT_TRUE(withComment->SelectMember(u"a.txt"));
}

// A member that claims less than it inflates to ends at its claim; one that claims more ends
// where its data does. Neither makes the reader allocate by the claim.
TEST_F(ZipArchiveTest, ClaimedSizesBoundWhatIsDelivered) {
  ZipMember bomb{"bomb.txt", std::string(16 << 20, '\0')};
  bomb.claimedSize = 100000;
  ZipMember boast{"boast.txt", "only this"};
  // Close to 4 GB, but not all ones, so it counts as an ordinary 32-bit size. Size() then caps it
  // at kMaxSourceSize.
  boast.claimedSize = 0xF0000000;
  ZipMember badCrc{"crc.txt", "checksum is wrong"};
  badCrc.crc = 0x12345678;
  auto archive = Archive(BuildZip({bomb, boast, badCrc}));
  ASSERT_TRUE(archive->ScanArchive());
  ASSERT_TRUE(archive->SelectMember(u"bomb.txt"));
  EXPECT_EQ(ReadAll(*archive), std::string(100000, '\0'));
  ASSERT_TRUE(archive->SelectMember(u"boast.txt"));
  EXPECT_EQ(archive->Size(), kMaxSourceSize);
  EXPECT_EQ(ReadAll(*archive), "only this");
  archive->Seek(0x70000000);  // far past the true end: the data runs out, nothing hangs
  std::vector<std::uint8_t> block(16384);
  EXPECT_EQ(archive->ReadBlock(block.data()), 0);
  // CRC-32 values are not checked.
  ASSERT_TRUE(archive->SelectMember(u"crc.txt"));
  EXPECT_EQ(ReadAll(*archive), "checksum is wrong");
}

TEST_F(ZipArchiveTest, ScansTheMostEntriesTheEndRecordCounts) {
  std::vector<ZipMember> members;
  // 65535 is the most a 16-bit count can hold, and also the value that points to a 64-bit record.
  // There is no such record here, so it has to be taken as the count.
  for (int i = 0; i < 65535; ++i)
    members.push_back({"d" + std::to_string(i % 100) + "/" + std::to_string(i), "", false});
  auto archive = Archive(BuildZip(members));
  ASSERT_TRUE(archive->ScanArchive());
  EXPECT_EQ(Listing(*archive).size(), 100u);
  ASSERT_TRUE(archive->ChangeFolder(u"/d7"));
  // d7 holds 7, 107 and so on up to 65507: (65507 - 7) / 100 + 1 = 656.
  EXPECT_EQ(Listing(*archive).size(), 656u);
  EXPECT_TRUE(archive->SelectMember(u"65507"));
}

// Writers put 64-bit records in archives that need them and, some, in every archive: all ones in
// the 32-bit fields, the true values in an extra field and a 64-bit end record.
TEST_F(ZipArchiveTest, SixtyFourBitRecordsAreRead) {
  const std::string text = testing::ProseText(100000);
  ZipLayout zip64;
  zip64.zip64 = true;
  auto archive = Archive(
      BuildZip({{"a.txt", "top text"}, {"dir/b.txt", text, false}, {"dir/c.txt", text}}, zip64));
  ASSERT_TRUE(archive->ScanArchive());
  EXPECT_EQ(Listing(*archive), (std::vector<std::string>{"F 8 a.txt", "D dir"}));
  ASSERT_TRUE(archive->SelectMember(u"a.txt"));
  EXPECT_EQ(ReadAll(*archive), "top text");
  ASSERT_TRUE(archive->ChangeFolder(u"dir"));
  for (const char16_t* name : {u"b.txt", u"c.txt"}) {
    SCOPED_TRACE(ToUtf8(name));
    ASSERT_TRUE(archive->SelectMember(name));
    EXPECT_EQ(ReadAll(*archive), text);
  }
}

TEST_F(ZipArchiveTest, MoreEntriesThanTheEndRecordCountsComeFromThe64BitRecord) {
  std::vector<ZipMember> members;
  for (int i = 0; i < 70000; ++i)
    members.push_back({"d" + std::to_string(i % 100) + "/" + std::to_string(i), "", false});
  members.push_back({"last.txt", "after seventy thousand"});
  ZipLayout zip64;
  zip64.zip64 = true;
  auto archive = Archive(BuildZip(members, zip64));
  ASSERT_TRUE(archive->ScanArchive());
  // 100 folders and last.txt. That member is entry 70001, so it would be missing if the scan
  // stopped at what a 16-bit count can express.
  EXPECT_EQ(Listing(*archive).size(), 101u);
  ASSERT_TRUE(archive->SelectMember(u"last.txt"));
  EXPECT_EQ(ReadAll(*archive), "after seventy thousand");
  ASSERT_TRUE(archive->ChangeFolder(u"/d99"));
  EXPECT_TRUE(archive->SelectMember(u"69999"));
}

// A member of 5 GB, and members whose headers and data lie beyond 4 GB; the file is sparse.
TEST_F(ZipArchiveTest, MembersAndOffsetsBeyondFourGigabytes) {
  constexpr std::uint64_t kFiveGigabytes = 5ull << 30;
  ZipMember big{"big.bin", "head", false};
  // The 4 bytes of "head" and these zeros make exactly 5 << 30 = 5368709120 bytes, the size listed
  // below.
  big.zeros = kFiveGigabytes - 4;
  const std::string text = testing::ProseText(70000);
  ZipLayout zip64;
  zip64.zip64 = true;
  const std::filesystem::path path = settings.Dir().File("large.zip");
  // Written straight to its path, since the Archive helper would need all 5 GB as a string in
  // memory.
  testing::WriteZip(path.string(), {big, {"after.txt", text}, {"stored.txt", "plain", false}},
                    zip64);
  std::unique_ptr<ZipArchive> opened = OpenZipFile(path.u16string(), 16384);
  ASSERT_TRUE(opened);
  ZipArchive& archive = *opened;
  ASSERT_TRUE(archive.ScanArchive());
  EXPECT_EQ(Listing(archive), (std::vector<std::string>{"F 70000 after.txt", "F 5368709120 big.bin",
                                                        "F 5 stored.txt"}));
  ASSERT_TRUE(archive.SelectMember(u"after.txt"));
  EXPECT_EQ(ReadAll(archive), text);
  ASSERT_TRUE(archive.SelectMember(u"stored.txt"));
  EXPECT_EQ(ReadAll(archive), "plain");
  // A source presents at most kMaxSourceSize bytes of the big one.
  ASSERT_TRUE(archive.SelectMember(u"big.bin"));
  EXPECT_EQ(archive.Size(), kMaxSourceSize);
  std::vector<std::uint8_t> block(16384);
  ASSERT_EQ(archive.ReadBlock(block.data()), 16384);
  EXPECT_EQ(std::string(block.begin(), block.begin() + 4), "head");
  archive.Seek(kMaxSourceSize - 100);
  // The seek rounds down to the last block start below the cap, and from there only the remainder
  // is delivered, though the member itself goes on for gigabytes.
  EXPECT_EQ(archive.ReadBlock(block.data()), static_cast<int>(kMaxSourceSize % 16384));
  // The first read left zeros after "head", and this one overwrites "head" with zeros, so the
  // whole buffer is zero although the read was shorter than a block.
  EXPECT_EQ(std::count(block.begin(), block.end(), 0), 16384);
}

}  // namespace
}  // namespace tovin
