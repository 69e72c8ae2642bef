#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/FileSource.h"

namespace tovin {

// Up to n bytes of a plain source from offset on, read block by block; fewer at its end.
std::vector<std::uint8_t> ReadSourceAt(FileSource& source, std::uint32_t offset, std::size_t n);

// A book whose text is stored in packed pieces (the records of a Palm DOC book, the blocks of a
// TCR book) and presented as one plain byte sequence for the text reader. It reads the book's
// bytes from a source of its own (the book file, or bytes in memory), whose name and block size
// it takes; the subclass fills the piece table and unpacks one piece at a time; reading, seeking
// and the size are the same for every such book. Opening and reading throw only std::bad_alloc,
// when the table or a piece outgrows the memory left; a damaged book is refused or read short,
// never thrown.
class PackedSource : public FileSource {
 public:
  std::uint32_t Size() override { return total_; }
  // Reads from the position on, piece by piece, until the block is full or the text ends. A piece
  // that unpacks short (damaged data) is completed with spaces, one that unpacks long is cut to
  // its table entry; a piece that cannot be read ends the text after what the block holds so far.
  int ReadBlock(std::uint8_t* buffer) override;
  // Rounded down to the block size; total when at or past the end.
  void Seek(std::uint32_t offset) override;
  // Whether the book was refused when it was opened (it then has no text).
  bool Refused() const { return refused_; }

 protected:
  struct Piece {
    std::uint32_t textStart;
    std::uint32_t textLength;
    std::uint32_t fileOffset;
    std::uint32_t storedLength;
  };

  explicit PackedSource(std::unique_ptr<FileSource> packed);

  // Appends a piece after the last one; false (and nothing added) when the text would grow past
  // kMaxSourceSize.
  bool AddPiece(std::uint32_t textLength, std::uint32_t fileOffset, std::uint32_t storedLength);
  // Reports message and forgets every piece: the book has no text and is refused.
  void Refuse(std::u16string_view message);
  // Up to n bytes of the packed book at offset; fewer at its end or on an error.
  std::vector<std::uint8_t> PackedAt(std::uint32_t offset, std::size_t n);
  // The size of the packed book.
  std::uint32_t PackedSize() { return packed_->Size(); }
  // prefix followed by the packed size divided by the text length, as "%.2f)" ("0.00" for an
  // empty text).
  std::u16string Ratio(std::u16string_view prefix);

  // Unpacks the stored bytes of a piece into text (cleared first).
  virtual void Unpack(std::span<const std::uint8_t> stored, std::vector<std::uint8_t>& text) = 0;

 private:
  // The text of piece i at its table length, unpacked once for as long as reading stays inside
  // it; nullptr when its stored bytes cannot be read.
  const std::vector<std::uint8_t>* PieceText(std::size_t i);

  std::unique_ptr<FileSource> packed_;
  std::vector<Piece> pieces_;
  std::uint32_t total_ = 0;
  std::uint32_t position_ = 0;
  std::size_t cached_ = SIZE_MAX;
  std::vector<std::uint8_t> cachedText_;
  bool refused_ = false;
};

}  // namespace tovin
