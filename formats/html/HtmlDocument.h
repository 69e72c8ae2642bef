#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/epub/DocumentSource.h"

namespace tovin {

class BufferedFile;

// An HTML file as the one document of a book, named by path (its name beside the files it
// links, or its path inside the archive it is a member of), read block by block through the
// book's file. It is read as XML first (and again as HTML when it proves not well-formed) only
// when it starts with an XML declaration, its html element declares the XHTML namespace or its
// start reads as XML (LooksLikeXml); other pages go straight to the HTML parser. Either way text
// read unchanged from the file is kept as byte ranges of it. Without a byte-order mark, a charset
// or an XML encoding near its start, its encoding is detected from its first kHeadBytes, whatever
// the block size.
class HtmlDocument final : public DocumentSource {
 public:
  static constexpr std::size_t kHeadBytes = 16384;

  HtmlDocument(BufferedFile& book, std::string path);

  int ItemCount() const override { return 1; }
  std::uint32_t ItemBase(int) const override { return 0; }
  std::uint32_t ItemSize(int) const override { return size_; }
  const std::string& ItemPath(int) const override { return path_; }
  bool ItemMayBeXml(int) const override { return xml_; }
  std::string ItemEncoding(int) const override { return encoding_; }

  std::uint32_t Size() override { return size_; }
  int ReadBlock(std::uint8_t* buffer) override;
  void Seek(std::uint32_t offset) override;
  std::u16string Describe() override { return u"HTML"; }

 private:
  BufferedFile& book_;
  std::string path_;
  std::uint32_t size_ = 0;
  bool xml_ = false;
  std::string encoding_;
};

// The encoding a document says nothing of is detected from its first bytes: a Cyrillic code
// page's name (as the code-page list names it) when they look like one, empty for UTF-8 (whose
// reading takes stray bytes for windows-1252) otherwise; empty too when the bytes start with a
// byte-order mark or name a charset or an XML encoding themselves.
std::string UndeclaredEncoding(std::string_view head);

}  // namespace tovin
