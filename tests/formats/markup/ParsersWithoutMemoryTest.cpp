#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/BufferedFile.h"
#include "core/TextFile.h"
#include "fakes/FailingAllocations.h"
#include "fakes/MemorySource.h"
#include "fakes/RecordingErrorSink.h"
#include "fakes/TempDir.h"
#include "fakes/ZipBuilder.h"
#include "formats/TextFileFactory.h"

namespace tovin {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(TOVIN_FIXTURES);

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// An EPUB book of a well-formed chapter, one that only HTML reads and a style sheet.
std::string SmallEpub() {
  const std::string html =
      "<html xmlns='http://www.w3.org/1999/xhtml'><head>"
      "<link rel='stylesheet' href='s.css'/></head><body>";
  return testing::BuildZip({
      {"mimetype", "application/epub+zip", false},
      {"META-INF/container.xml",
       "<container xmlns='urn:oasis:names:tc:opendocument:xmlns:container'><rootfiles>"
       "<rootfile full-path='OPS/p.opf' media-type='application/oebps-package+xml'/>"
       "</rootfiles></container>"},
      {"OPS/p.opf",
       "<package xmlns='http://www.idpf.org/2007/opf' version='3.0'><metadata/><manifest>"
       "<item id='a' href='a.xhtml' media-type='application/xhtml+xml'/>"
       "<item id='b' href='b.xhtml' media-type='application/xhtml+xml'/>"
       "<item id='s' href='s.css' media-type='text/css'/></manifest>"
       "<spine><itemref idref='a'/><itemref idref='b'/></spine></package>"},
      {"OPS/s.css", "p { text-indent: 2em } .big { font-size: 150% }"},
      {"OPS/a.xhtml", html + "<h1>One</h1><p class='big'>Well &amp; formed</p></body></html>"},
      {"OPS/b.xhtml", html + "<p>Fish & chips<br>and peas<p>Last</body></html>"},
  });
}

// Every paragraph of every body.
std::vector<std::u16string> AllText(TextFile& book) {
  std::vector<std::u16string> texts;
  for (int body = 0; body < book.BodyCount(); ++body)
    for (int p = 0; p < book.ParagraphCount(body); ++p)
      texts.emplace_back(book.GetParagraph(body, p).Text());
  return texts;
}

// The book opened from its bytes as the reader opens it (its format found from them) and read
// through; nothing when it does not open.
std::optional<std::vector<std::u16string>> OpenAndRead(const std::string& bytes) {
  std::unique_ptr<BufferedFile> file = testing::MemoryFile(bytes, 8192);
  TextFileSetup setup;
  setup.file = file.get();
  std::unique_ptr<TextFile> book = MakeTextFile(setup);
  if (!book) return std::nullopt;
  return AllText(*book);
}

// The allocations of the XML parsers fail from the first on, then from the second on, and so on
// until the book opens as it does with memory to spare: every failure gives back all the parsers
// took and breaks nothing, and a book it keeps from opening says why.
TEST(ParsersWithoutMemoryTest, EveryFailureIsCleanedUpAndABookItStopsSaysWhy) {
  testing::ScopedSettings settings;
  struct Case {
    const char* name;
    std::string bytes;
    bool shortBookTold;
  } cases[] = {
      {"FictionBook", FileBytes(kFixtures / "fb2" / "tale.fb2"), true},
      // A document whose XML reading runs out of memory keeps what was read, and says so.
      {"EPUB with a document only HTML reads", SmallEpub(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::vector<std::u16string>> whole = OpenAndRead(c.bytes);
    ASSERT_TRUE(whole);
    std::size_t failAt = 1;
    for (;; ++failAt) {
      ASSERT_LT(failAt, 100000u) << "the sweep does not end";
      SCOPED_TRACE("failing from allocation " + std::to_string(failAt));
      testing::RecordingErrorSink errors;
      std::optional<std::vector<std::u16string>> read;
      bool failed = false;
      {
        testing::FailingAllocations failing(failAt);
        read = OpenAndRead(c.bytes);
        failed = failing.Failed();
      }
      ASSERT_EQ(testing::FailingAllocations::LiveParserBlocks(), 0);
      if (!failed) {
        EXPECT_EQ(read, whole);
        EXPECT_TRUE(errors.messages.empty());
        break;
      }
      // A book that does not open says why; one that opens with less than its text, where the
      // reader keeps what was read before memory ran out, says so when the reader is one to.
      if (!read || c.shortBookTold) {
        ASSERT_FALSE(errors.messages.empty());
      }
    }
    // The sweep went through the parsers' work, not only their creation.
    EXPECT_GT(failAt, 20u);
  }
}

}  // namespace
}  // namespace tovin
