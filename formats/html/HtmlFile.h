#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "formats/epub/ResourceReader.h"
#include "formats/markup/StyledTextFile.h"

namespace tovin {

class BufferedFile;

// The TextFile of HTML books (format 8): one HTML or XHTML file as body 0, its notes as the body
// "notes", its title as "#Description" and its headings as the contents. It is read block by
// block; long text is kept as byte ranges of the file. Style sheets and pictures it links are
// read from its folder and those below it, or, for a member of a ZIP archive, from that archive.
class HtmlFile : public StyledTextFile {
 public:
  explicit HtmlFile(const TextFileSetup& setup);
  ~HtmlFile() override;

  // Reads the file. Throws std::bad_alloc when the book's tables outgrow the memory left, and
  // nothing else.
  bool Parse();

 protected:
  DecodedImage DecodePicture(std::u16string_view name, const ImageDecoder& decoder,
                             DrawingSurface& surface, int width, int height, int turn) override;

 private:
  std::unique_ptr<ResourceReader> files_;
};

}  // namespace tovin
