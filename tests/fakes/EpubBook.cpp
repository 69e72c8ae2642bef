/*
 * Makes small EPUB packages and opens books from disk for the tests. Package returns the archive's
 * members, which a test can turn into bytes; OpenBytes stores such bytes in a file of their own
 * and hands its path to Open, which sets up the reader on it.
 */
#include "fakes/EpubBook.h"

#include <fstream>

#include "core/FileSource.h"
#include "formats/TextFileFactory.h"

namespace tovin::testing {

std::vector<ZipMember> Package(const std::vector<std::pair<std::string, std::string>>& chapters,
                               const std::string& extra) {
  std::string manifest, spine;
  std::vector<ZipMember> members{
      {"mimetype", "application/epub+zip", false},
      {"META-INF/container.xml",
       "<container xmlns='urn:oasis:names:tc:opendocument:xmlns:container'><rootfiles>"
       "<rootfile full-path='OPS/p.opf' media-type='application/oebps-package+xml'/>"
       "</rootfiles></container>"}};
  // The number ties a chapter's manifest item to its spine entry: the first chapter is "c1" in
  // both.
  int id = 0;
  for (const auto& [name, body] : chapters) {
    ++id;
    manifest += "<item id='c" + std::to_string(id) + "' href='" + name +
                "' media-type='application/xhtml+xml'/>";
    spine += "<itemref idref='c" + std::to_string(id) + "'/>";
    // A chapter that begins with "<head>" must bring its own body element; other text is wrapped
    // in one.
    bool whole = body.starts_with("<head>");
    members.push_back({"OPS/" + name, "<html xmlns='http://www.w3.org/1999/xhtml'>" +
                                          (whole ? body : "<body>" + body + "</body>") +
                                          "</html>"});
  }
  // Added last because the manifest and spine are complete only after the loop.
  members.push_back({"OPS/p.opf",
                     "<package xmlns='http://www.idpf.org/2007/opf' version='3.0'>"
                     "<metadata/><manifest>" +
                         manifest + extra + "</manifest><spine>" + spine + "</spine></package>"});
  return members;
}

std::unique_ptr<TextFile> EpubReadingTest::Open(const std::filesystem::path& path, int blockSize,
                                                int workers) {
  // The fixture owns the file and the setup takes a bare pointer to it. Opening another book
  // replaces it, so be done with the earlier book first.
  file = std::make_unique<BufferedFile>(std::make_unique<FileSource>(path.u16string(), blockSize));
  if (!file->Source().OpenFile()) return nullptr;
  TextFileSetup setup;
  setup.file = file.get();
  setup.headings = &state;
  setup.parseWorkers = workers;
  return MakeTextFile(setup);
}

std::unique_ptr<TextFile> EpubReadingTest::OpenBytes(const std::string& bytes) {
  // The counter gives a new name each time, book1.bin and then book2.bin, so an earlier book's
  // file is not overwritten.
  std::filesystem::path path = settings.Dir().File("book" + std::to_string(++made) + ".bin");
  std::ofstream(path, std::ios::binary) << bytes;
  return Open(path);
}

// Empty paragraphs are kept, so an index in the result is the paragraph's number in the body.
std::vector<std::u16string> EpubReadingTest::Texts(TextFile& book, int body) {
  std::vector<std::u16string> texts;
  for (int p = 0; p < book.ParagraphCount(body); ++p)
    texts.emplace_back(book.GetParagraph(body, p).Text());
  return texts;
}

}  // namespace tovin::testing
