/*
 * Presents a TCR book as plain text by looking up each body byte in a dictionary of 256 strings.
 * The constructor runs Build, which loads the dictionary and then registers the body in blocks of
 * up to 4096 bytes, adding up string lengths instead of expanding them. Unpack expands a block
 * from the same dictionary, which must therefore stay as it was when Build measured the blocks.
 */
#include "formats/palm/TcrFile.h"

#include <cstring>

#include "platform/ByteReader.h"

namespace tovin {

namespace {

constexpr char kSignature[] = "!!8-Bit!!";
constexpr std::size_t kSignatureLength = sizeof kSignature - 1;
// The signature and 256 strings of at most 255 bytes, each after its length byte.
constexpr std::size_t kLongestHeader = kSignatureLength + 256 * 256;
constexpr std::uint32_t kBodyBlock = 4096;

bool HasSignature(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kSignatureLength &&
         std::memcmp(bytes.data(), kSignature, kSignatureLength) == 0;
}

}  // namespace

bool IsTcr(FileSource& source) {
  bool accepted = HasSignature(ReadSourceAt(source, 0, kSignatureLength));
  source.Seek(0);
  return accepted;
}

TcrFile::TcrFile(std::unique_ptr<FileSource> packed) : PackedSource(std::move(packed)) {
  if (!Build()) Refuse(u"Invalid or unsupported TCR file");
}

bool TcrFile::Build() {
  std::vector<std::uint8_t> head = PackedAt(0, kLongestHeader);
  if (!HasSignature(head)) return false;
  ByteReader reader(head);
  reader.Skip(kSignatureLength);
  for (int b = 0; b < 256; ++b) {
    std::span<const std::uint8_t> text = reader.Bytes(reader.U8());
    if (reader.Failed()) return false;
    // An empty string adds nothing, so its start equals the next one: lengths 2, 0, 3 give starts
    // 0, 2, 2, 5.
    start_[static_cast<std::size_t>(b)] = static_cast<std::uint32_t>(strings_.size());
    strings_.insert(strings_.end(), text.begin(), text.end());
  }
  // Closes the range of string 255, so that start_[b + 1] holds for every byte value.
  start_[256] = static_cast<std::uint32_t>(strings_.size());

  std::array<std::uint32_t, 256> length{};
  for (std::size_t b = 0; b < 256; ++b) length[b] = start_[b + 1] - start_[b];
  const std::uint64_t fileSize = PackedSize();
  std::vector<std::uint8_t> block;
  // A code is one whole byte, so the body can be cut at any offset.
  for (std::uint64_t offset = reader.Offset(); offset < fileSize; offset += kBodyBlock) {
    block = PackedAt(static_cast<std::uint32_t>(offset), kBodyBlock);
    if (block.empty()) break;
    // At most 4096 * 255 = 1044480, which fits the 32 bits AddPiece is given.
    std::uint64_t expanded = 0;
    for (std::uint8_t b : block) expanded += length[b];
    // Text past the largest source is not presented.
    if (expanded > kMaxSourceSize ||
        !AddPiece(static_cast<std::uint32_t>(expanded), static_cast<std::uint32_t>(offset),
                  static_cast<std::uint32_t>(block.size())))
      break;
  }
  return true;
}

void TcrFile::Unpack(std::span<const std::uint8_t> stored, std::vector<std::uint8_t>& text) {
  // Drops what the buffer held, leaving exactly the length Build summed for this block.
  text.clear();
  for (std::uint8_t b : stored)
    text.insert(text.end(), strings_.begin() + start_[b], strings_.begin() + start_[b + 1]);
}

std::u16string TcrFile::Describe() { return Ratio(u"TCR, packed ("); }

}  // namespace tovin
