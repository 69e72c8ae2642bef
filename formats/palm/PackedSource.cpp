/*
 * Presents packed pieces as one run of text bytes. AddPiece starts each piece where the previous
 * one ended, so the table is sorted and has no gaps. ReadBlock relies on that to find the piece at
 * position_ by binary search, then copies from PieceText, moving into later pieces until the block
 * is full. Only one unpacked piece is kept, so jumping between pieces unpacks them again.
 */
#include "formats/palm/PackedSource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/ErrorReport.h"
#include "platform/Utf.h"

namespace tovin {

std::vector<std::uint8_t> ReadSourceAt(FileSource& source, std::uint32_t offset, std::size_t n) {
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> block(static_cast<std::size_t>(source.BlockSizeOf()));
  source.Seek(offset);
  while (bytes.size() < n) {
    int got = source.ReadBlock(block.data());
    if (got <= 0) break;
    // Cuts the last block so the result never passes n: with 4096-byte blocks and n = 5000, the
    // second full block adds 904 bytes.
    bytes.insert(bytes.end(), block.begin(),
                 block.begin() +
                     std::min<std::ptrdiff_t>(got, static_cast<std::ptrdiff_t>(n - bytes.size())));
  }
  return bytes;
}

// The base is initialised first, so the name and block size are read before packed is moved from.
PackedSource::PackedSource(std::unique_ptr<FileSource> packed)
    : FileSource(packed->Name(), packed->BlockSizeOf()), packed_(std::move(packed)) {}

bool PackedSource::AddPiece(std::uint32_t textLength, std::uint32_t fileOffset,
                            std::uint32_t storedLength) {
  // total_ never exceeds kMaxSourceSize, so this subtraction cannot wrap, as adding the two
  // lengths could.
  if (textLength > kMaxSourceSize - total_) return false;
  pieces_.push_back({total_, textLength, fileOffset, storedLength});
  total_ += textLength;
  return true;
}

void PackedSource::Refuse(std::u16string_view message) {
  pieces_.clear();
  total_ = 0;
  position_ = 0;
  cached_ = SIZE_MAX;
  cachedText_.clear();
  refused_ = true;
  ReportErrorText(std::u16string(message));
}

std::vector<std::uint8_t> PackedSource::PackedAt(std::uint32_t offset, std::size_t n) {
  return ReadSourceAt(*packed_, offset, n);
}

std::u16string PackedSource::Ratio(std::u16string_view prefix) {
  double ratio = total_ > 0 ? static_cast<double>(PackedSize()) / total_ : 0.0;
  char number[32];
  std::snprintf(number, sizeof number, "%.2f)", ratio);
  return std::u16string(prefix) + FromUtf8(number);
}

void PackedSource::Seek(std::uint32_t offset) {
  const auto block = static_cast<std::uint32_t>(BlockSizeOf());
  // With 4096-byte blocks, offset 5000 becomes 4096. An offset at or past the end becomes total_
  // unrounded, so the next read gives 0.
  position_ = offset >= total_ ? total_ : offset / block * block;
}

const std::vector<std::uint8_t>* PackedSource::PieceText(std::size_t i) {
  if (cached_ == i) return &cachedText_;
  // Forgotten before cachedText_ is overwritten, so a failed read or an exception cannot leave an
  // index naming half-written text.
  cached_ = SIZE_MAX;
  const Piece& piece = pieces_[i];
  std::vector<std::uint8_t> stored = PackedAt(piece.fileOffset, piece.storedLength);
  if (stored.size() != piece.storedLength) return nullptr;
  Unpack(stored, cachedText_);
  // A damaged piece keeps what unpacked before the damage, and blanks hold the place of the rest,
  // so that the text after it stays where the table says.
  cachedText_.resize(piece.textLength, ' ');
  cached_ = i;
  return &cachedText_;
}

int PackedSource::ReadBlock(std::uint8_t* buffer) {
  if (position_ >= total_) return 0;
  // The last piece starting at or before the position holds it (empty pieces are passed over).
  auto after = std::upper_bound(pieces_.begin(), pieces_.end(), position_,
                                [](std::uint32_t at, const Piece& p) { return at < p.textStart; });
  // The first piece starts at 0 and position_ is below total_, so the search never stops at the
  // first entry and the subtraction cannot wrap. With pieces starting at 0, 100 (empty) and 100,
  // position 100 finds the third.
  std::size_t i = static_cast<std::size_t>(after - pieces_.begin()) - 1;
  const std::size_t room = static_cast<std::size_t>(BlockSizeOf());
  std::size_t filled = 0;
  for (; filled < room && i < pieces_.size(); ++i) {
    const Piece& piece = pieces_[i];
    if (piece.textLength == 0) continue;
    const std::vector<std::uint8_t>* text = PieceText(i);
    // position_ stays at the unreadable piece, so the next call returns 0 unless the piece can
    // then be read.
    if (!text) break;
    // Nonzero only for the first piece copied; after that position_ stands exactly at the next
    // piece's start.
    std::size_t from = position_ - piece.textStart;
    std::size_t n = std::min(room - filled, text->size() - from);
    std::memcpy(buffer + filled, text->data() + from, n);
    filled += n;
    position_ += static_cast<std::uint32_t>(n);
  }
  return static_cast<int>(filled);
}

}  // namespace tovin
