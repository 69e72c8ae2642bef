#pragma once

#include <cstdint>
#include <string>

namespace tovin {

class DocumentSource;

// The text of the title element in the head of the source's first document, its spaces
// collapsed; empty when there is none. Reads no further than the head, and at most kMaxHead
// bytes of it.
std::u16string ReadHtmlTitle(DocumentSource& source);

inline constexpr std::uint32_t kMaxHead = 256u << 10;

}  // namespace tovin
