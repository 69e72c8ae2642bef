#pragma once

#include <cstdint>
#include <string>

#include "core/FileSource.h"

namespace tovin {

// The markup documents of a book laid end to end as one source, each at a base offset: the
// spine of an EPUB book, or a single HTML file. Each document is named by its path inside the
// book, from which its links, sheets and pictures are resolved.
class DocumentSource : public FileSource {
 public:
  using FileSource::FileSource;

  virtual int ItemCount() const = 0;
  virtual std::uint32_t ItemBase(int item) const = 0;
  virtual std::uint32_t ItemSize(int item) const = 0;
  virtual const std::string& ItemPath(int item) const = 0;
  // Whether the document may be XML, so that it is read as XML first and as HTML only when it
  // proves not well-formed; one that is not goes straight to the HTML parser.
  virtual bool ItemMayBeXml(int) const { return true; }
  // The encoding of a document read as HTML when the document itself says none; empty for
  // UTF-8.
  virtual std::string ItemEncoding(int) const { return {}; }
};

}  // namespace tovin
