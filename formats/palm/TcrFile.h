#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "formats/palm/PackedSource.h"

namespace tovin {

// A file that starts with the signature "!!8-Bit!!". Reads the plain source from the start and
// rewinds it.
bool IsTcr(FileSource& source);

// The text of a TCR book: every byte of the body stands for one of the 256 strings of the
// dictionary after the signature. A wrong signature or a dictionary cut short reports "Invalid or
// unsupported TCR file" and refuses the book, without text.
class TcrFile final : public PackedSource {
 public:
  // The book's bytes come from packed, which is open and read from its start.
  explicit TcrFile(std::unique_ptr<FileSource> packed);

  // "TCR, packed (%.2f)" with the file's size over the text's ("0.00" for an empty text).
  std::u16string Describe() override;

 private:
  bool Build();
  void Unpack(std::span<const std::uint8_t> stored, std::vector<std::uint8_t>& text) override;

  // The dictionary's strings one after the other; string b is the range [start[b], start[b + 1]).
  std::vector<std::uint8_t> strings_;
  std::array<std::uint32_t, 257> start_{};
};

}  // namespace tovin
