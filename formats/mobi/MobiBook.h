#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/epub/EpubPackage.h"
#include "formats/epub/ResourceReader.h"

namespace tovin {

class BufferedFile;

// A Mobipocket or KF8 book (the KF8 part of a joint file) as libmobi reads it: its markup
// documents in reading order, decompressed and held whole, with the style flows and resource
// records they link, each by the name its links give it ("part00001.html", "flow00002.css",
// "resource00000.jpg"), and what its EXTH header says.
//
// Failure contract: Load answers what keeps the book from being read and holds nothing then;
// it throws std::bad_alloc when memory runs out or the book's text would pass kMaxText, and
// nothing else. A record list that reaches past the file is Damaged before libmobi reads it.
class MobiBook final : public ResourceReader {
 public:
  enum class Problem { None, Damaged, Encrypted };
  struct Document {
    std::string name;
    std::span<const std::uint8_t> bytes;
  };

  // The most decompressed text a book may hold.
  static constexpr std::size_t kMaxText = 256u << 20;

  MobiBook();
  ~MobiBook() override;
  MobiBook(const MobiBook&) = delete;
  MobiBook& operator=(const MobiBook&) = delete;

  // Whether the file is a Palm database of the MOBI kind ("BOOKMOBI").
  static bool IsMobi(BufferedFile& file);

  Problem Load(BufferedFile& file);
  // Reads the book's records and headers but not its text: enough for what the header says
  // (title, authors, language, publisher, compression) and the cover record.
  Problem LoadRecords(BufferedFile& file);

  // KF8 documents are XHTML; a Mobipocket book's one document is HTML. libmobi gives both in
  // UTF-8, whatever the book's code page.
  bool IsKf8() const { return kf8_; }
  const std::vector<Document>& Documents() const { return documents_; }
  // The name of the cover picture's resource; empty when the header names none.
  const std::string& Cover() const { return cover_; }
  // The book's own contents, from its index; empty when it has none.
  void ReadContents(std::vector<EpubTocEntry>& toc);
  std::u16string Title() const;
  std::u16string Author() const;
  std::u16string Language() const;
  std::u16string Publisher() const;
  std::vector<std::u16string> Authors() const;
  // How the book's text is compressed, as the header says: "PalmDOC", "HUFF/CDIC" or "None".
  std::u16string Compression() const;
  // The cover picture's record when the header names one and it is a JPEG or PNG picture.
  std::span<const std::uint8_t> CoverRecord() const;

  bool Read(std::string_view path, std::uint32_t limit, std::vector<std::uint8_t>& bytes) override;

 private:
  struct Loaded;  // what libmobi made of the book
  void Release();
  Problem ReadText();
  void NameParts();

  std::unique_ptr<Loaded> loaded_;
  bool kf8_ = false;
  int compression_ = 0;
  std::vector<Document> documents_;
  std::unordered_map<std::string, std::span<const std::uint8_t>> files_;
  std::string cover_;
  std::string ncxName_;                 // a Mobipocket book's NCX, which libmobi makes
  std::vector<EpubTocEntry> contents_;  // a KF8 book's, read from its index
};

}  // namespace tovin
