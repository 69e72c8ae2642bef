/*
 * Decodes bytes to UTF-16 through a multi-byte decoder when the entry has one, else through a
 * 256-entry table where each byte gives exactly one unit.
 */
#include "core/CodePage.h"

#include <algorithm>

namespace tovin {

CodePage::CodePage(const CodePageNames& names, const ByteToWide& table)
    : names_(names), table_(table) {}

CodePage::CodePage(const CodePageNames& names, std::unique_ptr<MultiByteDecoder> decoder)
    : names_(names), decoder_(std::move(decoder)) {}

std::size_t CodePage::CountChars(const char* bytes, std::size_t n) const {
  if (decoder_) return decoder_->CountChars(bytes, n);
  return n;
}

std::size_t CodePage::Convert(const char* bytes, std::size_t n, char16_t* out,
                              std::size_t capacity) const {
  if (decoder_) return decoder_->Convert(bytes, n, out, capacity);
  // When capacity is the smaller, the text is cut there and only the returned count tells.
  std::size_t count = std::min(n, capacity);
  const auto* in = reinterpret_cast<const unsigned char*>(bytes);
  for (std::size_t i = 0; i < count; ++i) out[i] = table_[in[i]];
  return count;
}

}  // namespace tovin
