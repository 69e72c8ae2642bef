#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/PictureCache.h"
#include "core/TextFile.h"
#include "formats/FictionBookTables.h"
#include "formats/PictureStream.h"
#include "formats/XmlTextDecoder.h"

namespace tovin {

// The TextFile of FictionBook 2 books (format 4): bodies of styled paragraphs with links and
// pictures, and last the book's description as the body "#Description". Long runs of text are
// kept as byte ranges of the file and decoded again when their paragraph is asked for; pictures
// stay base64 text in the file until they are drawn.
class FictionBookFile : public TextFile {
 public:
  explicit FictionBookFile(const TextFileSetup& setup);
  ~FictionBookFile() override;

  // Pictures kept decoded at a time; the oldest makes room for a new one.
  static constexpr int kPictureCacheEntries = 4;

  // Reads the whole file, with the code page index forced (-1: as the file declares). Shows
  // the parser's messages or "Not a FictionBook2 document" and answers false on failure.
  bool Parse(int encoding);

  Paragraph GetParagraph(int body, int para) override;
  int ParagraphCount(int body) override;
  int ParagraphLength(int body, int para) override;
  int ParagraphStart(int body, int para) override;
  int EndPosition(int body) override;
  int ParagraphAt(int body, int position) override;
  bool GetImage(std::u16string_view name, DrawingSurface& surface, int maxWidth, int maxHeight,
                int rotation, ImageResult& out) override;
  void ReleaseImages() override;
  int BodyCount() override;
  std::u16string BodyName(int body) override;
  bool FindAnchor(std::u16string_view name, FilePos& out) override;

  // The decoded bytes of an embedded picture and its content type; nothing for an unknown id.
  std::unique_ptr<PictureStream> OpenPicture(std::u16string_view id, std::u16string* contentType);

 private:
  const BodyRange* Body(int body) const;
  int Before(int entry) const;
  int Length(int entry) const;
  bool ReadRun(const TextRun& run, std::u16string& text);
  void AppendFileRun(const TextRun& run, int limit, std::u16string& text, std::vector<Attr>& attrs);

  FictionBookTables tables_;
  XmlTextDecoder decoder_;
  PictureCache pictures_{kPictureCacheEntries};
  std::vector<std::uint8_t> bytes_;
  std::u16string units_;
};

}  // namespace tovin
