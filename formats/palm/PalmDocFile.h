#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "formats/palm/PackedSource.h"

namespace tovin {

// A Palm database of type "TEXt" and creator "REAd" whose header record declares a known
// compression (1 none, 2 Palm DOC, 257 none) or no text records. Reads the plain source from
// the start and rewinds it.
bool IsPalmDoc(FileSource& source);

// The text of a Palm DOC book, its records decompressed and joined, as a plain byte sequence.
// Every record must lie inside the file, after the one before it, and store and decompress to
// no more than the header's maximum record size; otherwise "Invalid or unsupported PDB file" is
// reported and the book is refused, without text. A book without text records is an empty text.
class PalmDocFile final : public PackedSource {
 public:
  // The book's bytes come from packed, which is open and read from its start.
  explicit PalmDocFile(std::unique_ptr<FileSource> packed);

  // "PDB, packed (%.2f)" with the file's size over the text's, or "PDB, not packed".
  std::u16string Describe() override;

 private:
  bool Build();
  void Unpack(std::span<const std::uint8_t> stored, std::vector<std::uint8_t>& text) override;

  bool compressed_ = false;
  std::uint32_t maxRecordSize_ = 0;
};

}  // namespace tovin
