#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ImageDecoder.h"
#include "core/PictureCache.h"
#include "core/TextFile.h"
#include "formats/markup/MarkupTables.h"
#include "formats/markup/XmlTextDecoder.h"

namespace tovin {

// The reading side shared by the XML book readers: bodies of styled paragraphs made of runs,
// links and pictures, as a builder left them in the tables. Long runs of text are kept as byte
// ranges of TextBytes() and decoded again when their paragraph is asked for.
class StyledTextFile : public TextFile {
 public:
  explicit StyledTextFile(const TextFileSetup& setup);
  ~StyledTextFile() override;

  Paragraph GetParagraph(int body, int para) override;
  int ParagraphCount(int body) override;
  int ParagraphLength(int body, int para) override;
  int ParagraphStart(int body, int para) override;
  int EndPosition(int body) override;
  int ParagraphAt(int body, int position) override;
  int BodyCount() override;
  std::u16string BodyName(int body) override;
  bool FindAnchor(std::u16string_view name, FilePos& out) override;
  bool GetTable(int body, int table, TableShape& out) override;
  bool GetTableRow(int body, int table, int row, TableRow& out) override;
  // Pictures are decoded when drawn and kept for a few drawings.
  bool GetImage(std::u16string_view name, DrawingSurface& surface, int maxWidth, int maxHeight,
                int rotation, ImageResult& out) override;
  void ReleaseImages() override;

  // Pictures kept decoded at a time; the oldest makes room for a new one.
  static constexpr int kPictureCacheEntries = 4;

 protected:
  // Where the byte ranges of text runs lie: the book's file unless a reader says otherwise.
  virtual BufferedFile& TextBytes();
  // The text of a pooled, inline or file run as it was delivered; false when it is unreadable.
  bool ReadRun(const TextRun& run, std::u16string& text);
  // The named picture decoded within width x height at the turn; an empty one when the book
  // does not hold it or it cannot be decoded. None by default.
  virtual DecodedImage DecodePicture(std::u16string_view name, const ImageDecoder& decoder,
                                     DrawingSurface& surface, int width, int height, int turn);

  MarkupTables tables_;
  XmlTextDecoder decoder_;

 private:
  const BodyRange* Body(int body) const;
  int Before(int entry) const;
  int Length(int entry) const;
  Paragraph EntryParagraph(int index);
  // The words the book gives picture number at; empty when none.
  std::u16string PictureWords(int at) const;
  // The table holding the entry, -1 when none does, and the entry's place in it.
  int TableOf(int entry) const;
  TableCell CellOf(int entry) const;
  // Where a piece of file text read as bytes may end at or before wanted, so that its pieces
  // decode as the whole does: not inside a character, a line end or a reference. bytes holds
  // a few units beyond wanted.
  std::size_t PieceEnd(std::span<const std::uint8_t> bytes, std::size_t wanted) const;
  void AppendFileRun(const TextRun& run, int limit, std::u16string& text, std::vector<Attr>& attrs);

  PictureCache pictures_{kPictureCacheEntries};
  std::vector<std::uint8_t> bytes_;
  std::u16string units_;
};

}  // namespace tovin
